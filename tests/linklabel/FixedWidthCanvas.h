#pragma once

#include "linklabel/UniCanvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vq::test {

// A canvas whose every character has the same width and whose every string has the same height,
// so that layouts can be worked out by hand. It records what it is asked to measure and draw.
class TFixedWidthCanvas : public ICanvas {
public:
    struct TDrawCall {
        std::int32_t X;
        std::int32_t Y;
        std::u16string Text;
        TFontStyles Style;
        TColor Color;
    };

    struct TFillCall {
        TRect Rect;
        TColor Color;
    };

    explicit TFixedWidthCanvas(std::int32_t CharWidth = 10, std::int32_t CharHeight = 16)
        : CharWidth(CharWidth), CharHeight(CharHeight) {}

    void SetFont(const TFont& Value) override { Font = Value; }
    TFontStyles FontStyle() const override { return Font.Style; }
    void SetFontStyle(TFontStyles Style) override { Font.Style = Style; }
    void SetFontColor(TColor Color) override { Font.Color = Color; }

    std::int32_t TextWidth(const std::u16string& Text) override {
        Measured.push_back(Text);
        return CharWidth * static_cast<std::int32_t>(Text.size());
    }

    std::int32_t TextHeight(const std::u16string&) override {
        ++HeightCalls;
        return CharHeight;
    }

    void DrawString(std::int32_t X, std::int32_t Y, const std::u16string& Text) override {
        Draws.push_back({X, Y, Text, Font.Style, Font.Color});
    }

    void FillRect(const TRect& Rect, TColor Color) override { Fills.push_back({Rect, Color}); }

    void ForgetCalls() {
        Measured.clear();
        Draws.clear();
        Fills.clear();
        HeightCalls = 0;
    }

    std::int32_t CharWidth;
    std::int32_t CharHeight;
    TFont Font;
    std::vector<std::u16string> Measured;
    std::vector<TDrawCall> Draws;
    std::vector<TFillCall> Fills;
    int HeightCalls = 0;
};

} // namespace vq::test
