/*
 * These tests drive TUniLinkLabel on a headless site whose fixed-width canvas, 10 by 16 pixels per
 * character by default, makes every coordinate computable by hand. They cover the defaults,
 * caption parsing and change notification, link clicks and owner-filled dynamic tags, and the link
 * colours redrawn outside Paint while pressing and hovering. They also cover auto-height, margins,
 * the background fill, measuring again after a font change, and which link setters invalidate the
 * control. Show paints once and then forgets the canvas calls, so later checks see only the
 * redraws the mouse caused.
 */
#include "linklabel/UniLinkLabel.h"
#include "tests/linklabel/HeadlessSite.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

// Counts calls to Parse, so a test can tell whether setting a caption parsed it again.
class TCountingParser : public TDefaultParser {
public:
    std::unique_ptr<TNodeTree> Parse(const std::u16string& Text) override {
        ++Parses;
        return TDefaultParser::Parse(Text);
    }

    int Parses = 0;
};

struct TClick {
    int Number;
    std::u16string Text;
    // The defaulted equality lets whole vectors of clicks be compared.
    bool operator==(const TClick&) const = default;
};

// A label 100 pixels wide on a canvas of 10 × 16 pixel characters, painted once.
class LinkLabelTest : public testing::Test {
protected:
    LinkLabelTest() {
        // At 10 pixels per character, a width of 100 fits ten characters on a line.
        Label.SetSize(100, 17);
        Label.OnLinkClick = [this](TUniCustomLinkLabel&, int Number, const std::u16string& Text) {
            Clicks.push_back({Number, Text});
        };
    }

    void Show(const std::u16string& Caption) {
        Label.SetCaption(Caption);
        Label.Paint();
        Site.Surface.ForgetCalls();
    }

    void Click(std::int32_t X, std::int32_t Y) {
        Label.MouseDown(TMouseButton::mbLeft, X, Y);
        Label.MouseUp(TMouseButton::mbLeft, X, Y);
    }

    // The colour each repaint outside painting drew a text in, in order.
    std::vector<std::pair<std::u16string, TColor>> Repaints() const {
        std::vector<std::pair<std::u16string, TColor>> Result;
        for (const auto& Call : Site.Surface.Draws)
            Result.emplace_back(Call.Text, Call.Color);
        return Result;
    }

    // Site is declared before Label, so it is constructed first and is ready when Label{Site}
    // takes it.
    test::THeadlessSite Site;
    TUniLinkLabel Label{Site};
    std::vector<TClick> Clicks;
};

TEST(LinkLabelDefaultsTest, NewLabelHasItsDocumentedLook) {
    test::THeadlessSite Site;
    TUniLinkLabel Label(Site);
    EXPECT_EQ(Label.Width(), 160);
    EXPECT_EQ(Label.Height(), 17);
    EXPECT_FALSE(Label.Transparent());
    EXPECT_EQ(Label.ControlStyle() & csReplicatable, csReplicatable);
    EXPECT_EQ(Label.LinkColor(), clBlue);
    EXPECT_EQ(Label.LinkColorClicked(), clRed);
    EXPECT_EQ(Label.LinkColorHot(), clPurple);
    EXPECT_EQ(Label.LinkStyle(), TFontStyles{TFontStyle::fsUnderline});
    EXPECT_TRUE(Label.AutoHeight());
    EXPECT_FALSE(Label.HotLinks());
    EXPECT_TRUE(Label.Caption().empty());
    // Constructing the label loads the LINKHAND resource as crLinkHand, and nothing else.
    EXPECT_EQ(Site.ScreenCursors,
              (std::vector<std::pair<TCursor, std::string>>{{crLinkHand, "LINKHAND"}}));
}

TEST(LinkLabelCaptionTest, SameCaptionTwiceParsesOnce) {
    test::THeadlessSite Site;
    auto Parser = std::make_shared<TCountingParser>();
    TUniLinkLabel Label(Site, Parser);
    int Changes = 0;
    Label.OnCaptionChanged = [&Changes](TUniCustomLinkLabel&) { ++Changes; };
    Label.SetCaption(u"<b>x</b>");
    // Setting the identical caption a second time neither parses nor fires OnCaptionChanged.
    Label.SetCaption(u"<b>x</b>");
    EXPECT_EQ(Parser->Parses, 1);
    EXPECT_EQ(Changes, 1);
    // Text with the same markup is the same caption as well.
    Label.SetText({u"<b>x</b>"});
    EXPECT_EQ(Parser->Parses, 1);
    Label.SetCaption(u"y");
    EXPECT_EQ(Parser->Parses, 2);
    EXPECT_EQ(Changes, 2);
}

TEST_F(LinkLabelTest, TextLinesAreJoinedWithNothingBetween) {
    // The lines are joined with nothing in between: "a<b>b" and "</b>c" give "a<b>b</b>c". Text
    // then returns the whole caption as one line, even when it holds CR LF.
    Label.SetText({u"a<b>b", u"</b>c"});
    EXPECT_EQ(Label.Caption(), u"a<b>b</b>c");
    EXPECT_EQ(Label.Text(), (std::vector<std::u16string>{u"a<b>b</b>c"}));
    Label.SetCaption(u"x\r\ny");
    EXPECT_EQ(Label.Text(), (std::vector<std::u16string>{u"x\r\ny"}));
}

TEST_F(LinkLabelTest, ClickReportsTheLinkNumberAndText) {
    Show(u"a<link>b</link>c<link>d</link>");
    // Characters span 10 pixels each: b is at 10-19, c at 20-29 and d at 30-39. So x=35 hits link
    // 1, x=15 hits link 0, and x=25 lands on plain c and reports nothing.
    Click(35, 8);
    Click(15, 8);
    Click(25, 8);
    EXPECT_EQ(Clicks, (std::vector<TClick>{{1, u"d"}, {0, u"b"}}));

    Clicks.clear();
    // The reported link text has its entities decoded: "x &lt;y&gt;" gives "x <y>".
    Show(u"<link>x &lt;y&gt;</link>");
    Click(5, 8);
    EXPECT_EQ(Clicks, (std::vector<TClick>{{0, u"x <y>"}}));
}

TEST_F(LinkLabelTest, DynamicTagsAreFilledByTheOwner) {
    std::vector<int> Numbers;
    Label.OnDynamicTagInit = [&Numbers](TUniCustomLinkLabel&, std::u16string& Source, int Number) {
        Numbers.push_back(Number);
        Source = u"<link>v1.2</link>";
    };
    Show(u"<link>a</link> <dynamic>");
    // The supplied link starts at x=20, after "a" and the space. It is numbered 1 because link 0
    // comes before it, and the dynamic tag itself is 0.
    Click(25, 8);
    EXPECT_EQ(Numbers, (std::vector<int>{0}));
    EXPECT_EQ(Clicks, (std::vector<TClick>{{1, u"v1.2"}}));
}

TEST_F(LinkLabelTest, PressedLinkStaysClickedUntilReleased) {
    Label.SetHotLinks(true);
    // "aa" spans 0-19 and "bb" spans 30-49.
    Show(u"<link>aa</link> <link>bb</link>");
    Label.MouseDown(TMouseButton::mbLeft, 5, 8);
    EXPECT_EQ(Repaints(), (std::vector<std::pair<std::u16string, TColor>>{{u"aa", clRed}}));
    Label.MouseMove(70, 8);
    Label.MouseMove(35, 8);
    // While the button is held, moving to x=70, past the text, or onto bb at x=35 draws nothing
    // new.
    EXPECT_EQ(Repaints().size(), 1u);
    // Released over the other link: that one is reported, the pressed one turns back.
    Label.MouseUp(TMouseButton::mbLeft, 35, 8);
    EXPECT_EQ(Clicks, (std::vector<TClick>{{1, u"bb"}}));
    EXPECT_EQ(Repaints(),
              (std::vector<std::pair<std::u16string, TColor>>{{u"aa", clRed}, {u"aa", clBlue}}));

    Site.Surface.ForgetCalls();
    Label.MouseDown(TMouseButton::mbRight, 5, 8);
    Label.MouseUp(TMouseButton::mbRight, 70, 8);
    EXPECT_EQ(Clicks.size(), 1u);
    // A right-button press and release still shows aa as clicked and then restores it, but reports
    // no click.
    EXPECT_EQ(Repaints(),
              (std::vector<std::pair<std::u16string, TColor>>{{u"aa", clRed}, {u"aa", clBlue}}));
}

TEST_F(LinkLabelTest, HoverChangesOnlyTheCursorWithoutHotLinks) {
    constexpr TCursor crHelp = 7;
    Label.SetCursor(crHelp);
    // The cursor set before Loaded is the one restored when the pointer leaves the link.
    Label.Loaded();
    Show(u"<link>aa</link> plain");
    Label.MouseMove(5, 8);
    EXPECT_EQ(Label.Cursor(), crLinkHand);
    Label.MouseMove(50, 8);
    EXPECT_EQ(Label.Cursor(), crHelp);
    EXPECT_TRUE(Repaints().empty());
}

TEST_F(LinkLabelTest, HotLinksLightUpUnderThePointer) {
    Label.SetHotLinks(true);
    Show(u"<link>aa</link> plain");
    using TRepaints = std::vector<std::pair<std::u16string, TColor>>;
    Label.MouseMove(5, 8);
    Label.MouseMove(6, 8);
    // A second move inside the same link does not draw it again.
    EXPECT_EQ(Repaints(), (TRepaints{{u"aa", clPurple}}));
    Label.MouseMove(50, 8);
    EXPECT_EQ(Repaints(), (TRepaints{{u"aa", clPurple}, {u"aa", clBlue}}));
    Label.MouseMove(5, 8);
    Label.MouseLeave();
    // MouseLeave restores the normal colour just as moving off the link does.
    EXPECT_EQ(Repaints(),
              (TRepaints{{u"aa", clPurple}, {u"aa", clBlue}, {u"aa", clPurple}, {u"aa", clBlue}}));
}

TEST_F(LinkLabelTest, NewCaptionForgetsTheActiveLink) {
    Label.SetHotLinks(true);
    Show(u"<link>aa</link>");
    Label.MouseMove(5, 8);
    Show(u"<link>bb</link>");
    Label.MouseLeave();
    // The hot link from the old caption is dropped, so leaving draws nothing. The click then hits
    // bb as link 0.
    EXPECT_TRUE(Repaints().empty());
    Click(5, 8);
    EXPECT_EQ(Clicks, (std::vector<TClick>{{0, u"bb"}}));
}

TEST(LinkLabelHeightTest, AutoHeightFitsTheLinesAndKeepsTheMarginBelow) {
    struct TCase {
        std::u16string Caption;
        TAlign Align;
        std::int32_t Height;
    };
    // Lines are 13 high with a margin of 4 above and below. Three lines give 3 * 13 + 8 = 47. A
    // trailing <br> adds a fourth line, giving 52 + 8 = 60. With alClient or alLeft the height
    // stays at 17.
    const TCase Cases[] = {{u"a<br>b<br>c", TAlign::alNone, 47},
                           {u"a<br>b<br>c", TAlign::alTop, 47},
                           {u"a<br>b<br>c<br>", TAlign::alBottom, 60},
                           {u"a<br>b<br>c", TAlign::alClient, 17},
                           {u"a<br>b<br>c", TAlign::alLeft, 17}};
    for (const TCase& Case : Cases) {
        test::THeadlessSite Site(10, 13);
        TUniLinkLabel Label(Site);
        Label.SetAlign(Case.Align);
        Label.SetMarginHeight(4);
        Label.SetCaption(Case.Caption);
        Label.Paint();
        Label.Paint();
        EXPECT_EQ(Label.Height(), Case.Height) << int(Case.Align);
    }
}

TEST_F(LinkLabelTest, MarginsNarrowTheLayout) {
    Label.SetAutoHeight(false);
    Label.SetMarginWidth(20);
    Label.SetMarginHeight(3);
    Label.SetCaption(u"aaaa bbbb");
    Label.Paint();
    // The width left for text is 100 - 2 * 20 = 60 pixels, or six characters, so "aaaa bbbb"
    // wraps. "bbbb" is drawn at Y = 3 + 16 = 19, while the height stays 17 because AutoHeight is
    // off.
    ASSERT_EQ(Site.Surface.Draws.size(), 2u);
    EXPECT_EQ(Site.Surface.Draws.front().X, 20);
    EXPECT_EQ(Site.Surface.Draws.front().Y, 3);
    EXPECT_EQ(Site.Surface.Draws.back().Text, u"bbbb");
    EXPECT_EQ(Site.Surface.Draws.back().Y, 19);
    EXPECT_EQ(Label.Height(), 17);
}

TEST_F(LinkLabelTest, OpaqueLabelFillsItsBackground) {
    Label.SetColor(clPurple);
    Show(u"x");
    Label.Paint();
    // Each Paint of an opaque label fills the whole client rectangle once with Color.
    ASSERT_EQ(Site.Surface.Fills.size(), 1u);
    EXPECT_EQ(Site.Surface.Fills[0].Rect, Label.ClientRect());
    EXPECT_EQ(Site.Surface.Fills[0].Color, clPurple);

    Label.SetTransparent(true);
    // Turning transparency on clears csOpaque, and painting then skips the fill but still draws
    // the text.
    EXPECT_EQ(Label.ControlStyle() & csOpaque, 0u);
    Site.Surface.ForgetCalls();
    Label.Paint();
    EXPECT_TRUE(Site.Surface.Fills.empty());
    EXPECT_FALSE(Site.Surface.Draws.empty());
}

TEST_F(LinkLabelTest, FontChangeMeasuresEveryWordAgain) {
    Show(u"aaa bbb <b>ccc</b>");
    Label.Paint();
    const std::size_t Pieces = Site.Surface.Draws.size();
    // A repaint with the same font measures once per drawn piece.
    EXPECT_EQ(Site.Surface.Measured.size(), Pieces);

    TFont Font = Label.Font();
    Font.Style = {TFontStyle::fsItalic};
    Font.Color = clBlack;
    Label.SetFont(Font);
    Site.Surface.ForgetCalls();
    Label.Paint();
    // After a font change more is measured than is drawn, and the new colour and the italic style
    // reach the drawn text.
    EXPECT_GT(Site.Surface.Measured.size(), Pieces);
    ASSERT_FALSE(Site.Surface.Draws.empty());
    EXPECT_EQ(Site.Surface.Draws.front().Color, clBlack);
    EXPECT_TRUE(Site.Surface.Draws.back().Style.Contains(TFontStyle::fsItalic));
}

TEST_F(LinkLabelTest, OnlyTheNormalLinkColourAndStyleRepaint) {
    const int Before = Site.Invalidations;
    Label.SetLinkColorHot(clBlack);
    Label.SetLinkColorClicked(clBlack);
    Label.SetLinkColor(clBlue);
    // Changing the hot or clicked colour, or setting the normal colour to the value it already
    // has, does not invalidate. A real change of colour and a change of style each invalidate
    // once.
    EXPECT_EQ(Site.Invalidations, Before);
    Label.SetLinkColor(clRed);
    Label.SetLinkStyle({TFontStyle::fsBold});
    EXPECT_EQ(Site.Invalidations, Before + 2);
    EXPECT_EQ(Label.LinkColorHot(), clBlack);
    EXPECT_EQ(Label.LinkColorClicked(), clBlack);
}

} // namespace
} // namespace vq
