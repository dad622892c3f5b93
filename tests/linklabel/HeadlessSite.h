#pragma once

#include "linklabel/UniGraphicControl.h"
#include "tests/linklabel/FixedWidthCanvas.h"

#include <string>
#include <utility>
#include <vector>

namespace vq::test {

// Hosts a windowless control without a window: one fixed-width canvas for painting and for the
// repaints outside painting, and a record of what the control asked of its host.
class THeadlessSite : public IControlSite {
public:
    explicit THeadlessSite(std::int32_t CharWidth = 10, std::int32_t CharHeight = 16)
        : Surface(CharWidth, CharHeight) {}

    ICanvas& ControlCanvas(TGraphicControl&) override { return Surface; }
    void InvalidateControl(TGraphicControl&) override { ++Invalidations; }
    void CursorChanged(TGraphicControl&) override { ++CursorChanges; }
    void LoadScreenCursor(TCursor Index, const char* ResourceName) override {
        ScreenCursors.emplace_back(Index, ResourceName);
    }

    TFixedWidthCanvas Surface;
    int Invalidations = 0;
    int CursorChanges = 0;
    std::vector<std::pair<TCursor, std::string>> ScreenCursors;
};

} // namespace vq::test
