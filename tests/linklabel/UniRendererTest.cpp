/*
 * Checks how the default renderer draws a parsed markup tree on a fixed-width test canvas, whose
 * characters are 10 by 16 pixels, inside a layout 100 pixels wide. The fixture gives the renderer
 * fixed link colours (blue normal, red clicked, purple hot) and an underline link style. It parses
 * and renders markup, then lets each test read the canvas's recorded draw calls, either by text or
 * as position and text triples. The tests cover style inheritance into links, mapping of pseudo
 * colours, repainting one link by its state, empty trees and links, and the rectangles kept for
 * hit testing. Canvas.ForgetCalls must run before a second render so that earlier draws don't
 * match.
 */
#include "linklabel/UniRenderer.h"
#include "linklabel/UniParser.h"
#include "tests/linklabel/FixedWidthCanvas.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

using TDraw = std::tuple<std::int32_t, std::int32_t, std::u16string>;

class RendererTest : public testing::Test {
protected:
    RendererTest() {
        Renderer.SetLinkColor(clBlue);
        Renderer.SetLinkColorClicked(clRed);
        Renderer.SetLinkColorHot(clPurple);
        Renderer.SetLinkStyle({TFontStyle::fsUnderline});
    }

    // Replaces any earlier tree, and the unique_ptr destroys the old one, so references from
    // FirstLink into it must not be kept across calls. The root is set to black so plain text has
    // a known colour.
    TNodeTree& Render(const std::u16string& Markup) {
        Tree = TDefaultParser().Parse(Markup);
        Tree->RootNode().Color = clBlack;
        Renderer.RenderTree(Canvas, Layout, *Tree);
        return *Tree;
    }

    // Searches depth-first from the root, so with nested links it returns the outermost one. The
    // markup must hold a link, because FindFirst yields null when none is found.
    TLinkNode& FirstLink() const {
        return static_cast<TLinkNode&>(*Tree->RootNode().FindFirst(TNodeClass::LinkNode));
    }

    // Returns the first recorded call whose text matches exactly. A missing piece throws, which
    // gtest reports as a failed test.
    const test::TFixedWidthCanvas::TDrawCall& DrawOf(const std::u16string& Text) const {
        for (const auto& Call : Canvas.Draws) {
            if (Call.Text == Text)
                return Call;
        }
        throw std::runtime_error("not drawn");
    }

    std::vector<TDraw> Draws() const {
        std::vector<TDraw> Result;
        for (const auto& Call : Canvas.Draws)
            Result.emplace_back(Call.X, Call.Y, Call.Text);
        return Result;
    }

    // Left 0, top 0, right 100, bottom 1000: room for ten characters per line.
    const TRect Layout{0, 0, 100, 1000};
    test::TFixedWidthCanvas Canvas;
    TDefaultRenderer Renderer;
    std::unique_ptr<TNodeTree> Tree;
};

// Each markup is wrapped in <i>, so italic must reach the link text. Nested links and bold inside
// or outside the link all give blue underlined text, and bold appears only when that markup holds
// <b>.
TEST_F(RendererTest, LinksAddTheLinkStyleToTheSurroundingStyle) {
    const std::u16string Markups[] = {u"<link>x</link>", u"<b><link>x</link></b>",
                                      u"<link><b>x</b></link>", u"<link><link>x</link></link>"};
    for (const std::u16string& Markup : Markups) {
        // Without clearing, DrawOf would find the "x" from an earlier pass of the loop.
        Canvas.ForgetCalls();
        Render(u"<i>" + Markup + u"</i>");
        const auto& Drawn = DrawOf(u"x");
        EXPECT_EQ(Drawn.Color, clBlue);
        EXPECT_TRUE(Drawn.Style.Contains(TFontStyle::fsUnderline));
        EXPECT_TRUE(Drawn.Style.Contains(TFontStyle::fsItalic));
        EXPECT_EQ(Drawn.Style.Contains(TFontStyle::fsBold), Markup.find(u"<b>") != Markup.npos);
    }
}

TEST_F(RendererTest, PlainTextKeepsItsColourAndOnlyPseudoColoursAreMapped) {
    Render(u"a <u>b</u>");
    EXPECT_EQ(DrawOf(u"a ").Color, clBlack);
    EXPECT_EQ(DrawOf(u"b").Style, TFontStyles{TFontStyle::fsUnderline});

    // Re-rendering with other root colours shows that the three link pseudo colours become the
    // renderer's configured colours, while an ordinary system colour such as clWindowText passes
    // through unchanged.
    const std::pair<TColor, TColor> Cases[] = {{clWindowText, clWindowText},
                                               {clLinkNormal, clBlue},
                                               {clLinkClicked, clRed},
                                               {clLinkHot, clPurple}};
    for (const auto& [RootColor, Drawn] : Cases) {
        Tree->RootNode().Color = RootColor;
        Canvas.ForgetCalls();
        Renderer.RenderTree(Canvas, Layout, *Tree);
        EXPECT_EQ(DrawOf(u"a ").Color, Drawn);
    }
}

// A full render draws a clicked link in the normal blue, whatever its State says.
TEST_F(RendererTest, FullRenderIgnoresTheLinkState) {
    Render(u"<link>a</link>");
    FirstLink().State = LinkStateClicked;
    Canvas.ForgetCalls();
    Renderer.RenderTree(Canvas, Layout, *Tree);
    EXPECT_EQ(DrawOf(u"a").Color, clBlue);
}

TEST_F(RendererTest, RepaintingOneLinkUsesTheColourOfItsStateAtTheSamePlaces) {
    Render(u"aaaa <b>c<link>cc dddd</link></b>");
    // "aaaa " ends at 50 and "c" at 60, so "cc" starts at 60 and "cc " ends at 90. "dddd" would
    // end at 130, past the edge at 100, so it wraps to x 0 on the second line at y 16.
    const std::vector<TDraw> LinkPieces = {{60, 0, u"cc"}, {0, 16, u"dddd"}};
    // Copied before any repaint, so each pass can check that RenderArea leaves the collected link
    // rectangles as they were.
    const TRectArray LinkRects = Tree->RootNode().LinkRects;
    const std::pair<std::uint8_t, TColor> Cases[] = {
        {LinkStateHot, clPurple}, {LinkStateNormal, clBlue}, {LinkStateClicked, clRed}};
    // Each pass expects bold from the surrounding <b> plus the underline of the link style, in the
    // colour of the state set just before.
    for (const auto& [State, Colour] : Cases) {
        FirstLink().State = State;
        Canvas.ForgetCalls();
        Renderer.RenderArea(Canvas, Layout, FirstLink());
        EXPECT_EQ(Draws(), LinkPieces);
        for (const auto& Call : Canvas.Draws) {
            EXPECT_EQ(Call.Color, Colour);
            EXPECT_EQ(Call.Style, (TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline}));
        }
        EXPECT_EQ(Tree->RootNode().LinkRects, LinkRects);
    }
}

TEST_F(RendererTest, EmptyTreeDrawsNothingAndIsOneLineHigh) {
    Tree = std::make_unique<TNodeTree>();
    // Starting at (3, 5), nothing is drawn, yet the bottom lies one 16-pixel line lower: 5 + 16 =
    // 21.
    Renderer.RenderTree(Canvas, {3, 5, 100, 1000}, *Tree);
    EXPECT_TRUE(Canvas.Draws.empty());
    EXPECT_EQ(Renderer.RenderedBottom(), 21);
    EXPECT_TRUE(Tree->RootNode().LinkRects.empty());
    EXPECT_EQ(Tree->RootNode().StartPos, (TPoint{3, 5}));
}

TEST_F(RendererTest, AreaStartsAtThePenWhereItsFirstTextIsLaidOut) {
    // The link is reached while "aaaaaaaa" still waits in the buffer: its place is known only
    // when the buffer is laid out.
    Render(u"aaaaaaaa<link>bbbb</link>");
    // "aaaaaaaa" is 80 wide, so the link starts at x 80; "x " is 20 wide; after <br> the pen is at
    // the left edge of the second line.
    EXPECT_EQ(FirstLink().StartPos, (TPoint{80, 0}));
    Render(u"x <link>y</link>");
    EXPECT_EQ(FirstLink().StartPos, (TPoint{20, 0}));
    Render(u"a<br><link>y</link>");
    EXPECT_EQ(FirstLink().StartPos, (TPoint{0, 16}));

    // An empty link has no text to wait for, so it is never given a place.
    Tree = TDefaultParser().Parse(u"x<link></link>");
    // A position set before rendering shows that the render leaves it untouched.
    FirstLink().StartPos = {-1, -1};
    Renderer.RenderTree(Canvas, Layout, *Tree);
    EXPECT_EQ(FirstLink().StartPos, (TPoint{-1, -1}));
    EXPECT_TRUE(Tree->RootNode().LinkRects.empty());
}

TEST_F(RendererTest, LinkRectsHoldEveryPieceOfTheOutermostLinks) {
    Render(u"<link>a<link>b</link></link> c <link>dd eeee</link>");
    // "a" (0 to 10) and "b" (10 to 20) are both pieces of the outer link, and the inner link adds
    // no second entry. " c " fills 20 to 50 and is no link. "dd " takes 50 to 80 with its trailing
    // space, and "eeee" would end at 120, so it wraps to 0 to 40 on the second line.
    EXPECT_EQ(Tree->RootNode().LinkRects,
              (TRectArray{{0, 0, 10, 16}, {10, 0, 20, 16}, {50, 0, 80, 16}, {0, 16, 40, 32}}));
    // (15, 8) lies in "b", inside the inner link, yet the outer link is returned.
    auto* Hit = Tree->FindAreaAt({15, 8}, TNodeClass::LinkNode);
    EXPECT_EQ(Hit, &FirstLink());
    // (40, 32) is the bottom-right corner of the last piece and counts because edges are inside.
    // (25, 8) falls in the plain " c ".
    EXPECT_TRUE(Tree->ContainsPoint({40, 32}, TNodeClass::LinkNode));
    EXPECT_FALSE(Tree->ContainsPoint({25, 8}, TNodeClass::LinkNode));
}

TEST_F(RendererTest, UnknownTagsDrawNothing) {
    Render(u"a<x>b<br/>c");
    // <x> and <br/> draw nothing, and <br/> does not break the line here, so "a", "b" and "c"
    // follow one another on the first line.
    EXPECT_EQ(Draws(), (std::vector<TDraw>{{0, 0, u"a"}, {10, 0, u"b"}, {20, 0, u"c"}}));
}

} // namespace
} // namespace vq
