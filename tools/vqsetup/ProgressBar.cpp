/*
 * Draws a label and a 40-column bar on standard error, redrawn in place after "\r", only when
 * standard error is a terminal. The bar is redrawn only when the progress in tenths of a percent
 * changes, and the destructor ends the line if anything was drawn.
 */
#include "tools/vqsetup/ProgressBar.h"

#include <unistd.h>

namespace vq::tool {

TProgressBar::TProgressBar(std::string label)
    : FLabel(std::move(label)), FVisible(::isatty(STDERR_FILENO) != 0) {}

TProgressBar::~TProgressBar() {
    if (FVisible && FShownPermille >= 0)
        std::fputs("\n", stderr);
}

void TProgressBar::Update(std::int64_t done, std::int64_t total) {
    if (!FVisible)
        return;
    // For done 1 of total 3 this gives 333 permille: 13 of 40 columns filled, shown as " 33%". A
    // total of zero or less draws a full bar.
    const int permille = total > 0 ? static_cast<int>(done * 1000 / total) : 1000;
    if (permille == FShownPermille)
        return;
    FShownPermille = permille;
    constexpr int Width = 40;
    const int filled = permille * Width / 1000;
    std::fprintf(stderr, "\r%s [%s%s] %3d%%", FLabel.c_str(), std::string(filled, '#').c_str(),
                 std::string(Width - filled, ' ').c_str(), permille / 10);
    std::fflush(stderr);
}

} // namespace vq::tool
