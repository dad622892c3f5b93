#pragma once

#include "linklabel/UniLinkLabel.h"
#include "tests/linklabel/HeadlessSite.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vq::fuzz {

// Everything a label does with a caption, driven by one input: the first byte picks the label's
// width and whether links light up, the rest is UTF-16 markup (little-endian). Dynamic tags are
// filled with the first half of the same markup, so supplied markup is parsed as well.
inline void RunLinkLabelMarkup(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0)
        return;
    std::u16string Markup;
    for (std::size_t Index = 1; Index + 1 < Size; Index += 2)
        Markup.push_back(static_cast<char16_t>(Data[Index] | (Data[Index + 1] << 8)));

    test::THeadlessSite Site;
    TUniLinkLabel Label(Site);
    Label.SetSize(1 + (Data[0] >> 1), 17);
    Label.SetHotLinks((Data[0] & 1) != 0);
    Label.SetMarginWidth(2);
    Label.OnDynamicTagInit = [&Markup](TUniCustomLinkLabel&, std::u16string& Source, int) {
        Source = Markup.substr(0, Markup.size() / 2);
    };
    Label.SetCaption(Markup);
    Label.Paint();
    Label.Paint();

    // An 8 × 8 grid of points over the top of the label and just outside it: moved over, pressed
    // and released, so that links change state and report clicks in every order.
    Site.Surface.ForgetCalls();
    const std::int32_t Bottom = std::min<std::int32_t>(Label.Height(), 200);
    for (std::int32_t Row = 0; Row < 8; ++Row) {
        for (std::int32_t Column = 0; Column < 8; ++Column) {
            const std::int32_t X = Column * (Label.Width() + 2) / 7 - 1;
            const std::int32_t Y = Row * (Bottom + 2) / 7 - 1;
            Label.MouseMove(X, Y);
            if ((Row + Column) % 3 == 0)
                Label.MouseDown(TMouseButton::mbLeft, X, Y);
            if ((Row + Column) % 2 == 0)
                Label.MouseUp(TMouseButton::mbLeft, X, Y);
        }
    }
    Label.MouseLeave();
    Label.SetFont(TFont{u"Tahoma", -11, {TFontStyle::fsBold}, clBlack});
    Label.Paint();
}

} // namespace vq::fuzz
