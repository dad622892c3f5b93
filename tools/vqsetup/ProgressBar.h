#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vq::tool {

// A one-line progress bar on standard error, drawn only when that is a terminal.
class TProgressBar {
public:
    explicit TProgressBar(std::string label);
    ~TProgressBar();
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    void Update(std::int64_t done, std::int64_t total);

private:
    std::string FLabel;
    bool FVisible;
    int FShownPermille = -1;
};

} // namespace vq::tool
