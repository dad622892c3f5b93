/*
 * Fuzzing entry point: each input goes to RunLinkLabelMarkup, and the result is always 0.
 */
#include "fuzz/LinkLabelMarkupRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    vq::fuzz::RunLinkLabelMarkup(Data, Size);
    return 0;
}
