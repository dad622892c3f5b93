#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace vq {

// Colours keep the VCL encoding: 0x00BBGGRR for plain colours, the high bit for system colours
// that the Windows canvas resolves when it draws.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clBtnFace = 0x8000000F;

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles; styles nest by union, so + is the only combining operation needed.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> Styles) {
        for (TFontStyle Style : Styles)
            Bits |= Bit(Style);
    }

    constexpr bool Contains(TFontStyle Style) const { return (Bits & Bit(Style)) != 0; }
    constexpr bool Empty() const { return Bits == 0; }
    constexpr TFontStyles operator+(TFontStyle Style) const { return FromBits(Bits | Bit(Style)); }
    constexpr TFontStyles operator+(TFontStyles Other) const { return FromBits(Bits | Other.Bits); }
    constexpr bool operator==(const TFontStyles&) const = default;

private:
    static constexpr std::uint8_t Bit(TFontStyle Style) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(Style));
    }
    static constexpr TFontStyles FromBits(unsigned Value) {
        TFontStyles Result;
        Result.Bits = static_cast<std::uint8_t>(Value);
        return Result;
    }

    std::uint8_t Bits = 0;
};

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// The font a control hands to its canvas before painting; the layout itself only ever changes
// the style and the colour.
struct TFont {
    std::u16string Name = u"Tahoma";
    std::int32_t Height = -11;
    TFontStyles Style;
    TColor Color = clWindowText;
    bool operator==(const TFont&) const = default;
};

// The drawing surface of the link label. The layout needs nothing more than this, so it runs on
// the Windows canvas and on any headless surface alike.
class ICanvas {
public:
    virtual ~ICanvas() = default;

    virtual void SetFont(const TFont& Font) = 0;
    virtual TFontStyles FontStyle() const = 0;
    virtual void SetFontStyle(TFontStyles Style) = 0;
    virtual void SetFontColor(TColor Color) = 0;
    virtual std::int32_t TextWidth(const std::u16string& Text) = 0;
    virtual std::int32_t TextHeight(const std::u16string& Text) = 0;
    // Draws with the top-left corner of the text cell at (X, Y), leaving the background as it is.
    virtual void DrawString(std::int32_t X, std::int32_t Y, const std::u16string& Text) = 0;
    virtual void FillRect(const TRect& Rect, TColor Color) = 0;
};

} // namespace vq
