/*
 * Checks the word splitter and the text handler that lays text out into lines on a fixed-width
 * canvas of 10 by 16 pixel characters. Text given to the handler may wait in a buffer, because
 * runs that touch without a space must be measured and wrapped as one word. It is placed and drawn
 * when the buffer is emptied, and each string node then holds one rectangle per drawn piece,
 * trailing space included. An observer can watch an area and learn where its first text lands. The
 * tests compare exact draw positions, rectangles, pen positions and, in one case, the exact list
 * of measured strings.
 */
#include "linklabel/UniTextHandler.h"
#include "tests/linklabel/FixedWidthCanvas.h"

#include <gtest/gtest.h>

#include <list>

namespace vq {
namespace {

using TDraw = std::tuple<std::int32_t, std::int32_t, std::u16string>;

struct TWordCase {
    std::u16string Text;
    std::vector<std::u16string> Words;
};

class WordEnumeratorTest : public testing::TestWithParam<TWordCase> {};

// Each peeked word must equal the word then taken, so peeking does not advance. A space stays at
// the end of the word before it, and a second space in a row becomes a word of its own.
TEST_P(WordEnumeratorTest, SplitsAfterEachSpace) {
    TWordEnumerator Words(GetParam().Text);
    std::vector<std::u16string> Seen;
    std::u16string Word;
    while (Words.HasMoreWords()) {
        Words.PeekWord(Word);
        std::u16string Taken;
        Words.TakeWord(Taken);
        EXPECT_EQ(Word, Taken);
        Seen.push_back(Taken);
    }
    EXPECT_EQ(Seen, GetParam().Words);
    EXPECT_EQ(Words.TakenCount(), static_cast<int>(Seen.size()));
}

// A tab does not split words, and empty text yields no words at all.
INSTANTIATE_TEST_SUITE_P(Cases, WordEnumeratorTest,
                         testing::Values(TWordCase{u"a b", {u"a ", u"b"}},
                                         TWordCase{u"a  b", {u"a ", u" ", u"b"}},
                                         TWordCase{u" a", {u" ", u"a"}},
                                         TWordCase{u"a\tb c ", {u"a\tb ", u"c "}},
                                         TWordCase{u"", {}}));

// Peeking past the last word throws ETextHandlerError, and Restart goes back to the first word.
TEST(WordEnumeratorTest, FailsWhenNoWordIsLeft) {
    TWordEnumerator Words(u"a");
    std::u16string Word;
    Words.TakeWord(Word);
    try {
        Words.PeekWord(Word);
        FAIL() << "read beyond the last word";
    } catch (const ETextHandlerError& Error) {
        EXPECT_STREQ(Error.what(), "TWordEnumerator.GetNext: No more words to return");
    }
    Words.Restart();
    Words.TakeWord(Word);
    EXPECT_EQ(Word, u"a");
}

// Layout on a canvas of 10 × 16 pixel characters between x 0 and x 100.
class TextHandlerTest : public testing::Test {
protected:
    // Each call makes a new handler over a layout 100 pixels wide, with its pen starting at
    // StartX, StartY, and every handler draws on the shared canvas.
    std::unique_ptr<TTextHandler> Handler(std::int32_t StartX = 0, std::int32_t StartY = 0) {
        return std::make_unique<TTextHandler>(TRect{0, 0, 100, 1000}, StartX, StartY, Canvas);
    }

    // A std::list keeps references to earlier nodes valid as later ones are added, which the tests
    // rely on when they hold a node and then add more.
    TStringNode& Node(const std::u16string& Text) { return Nodes.emplace_back(Text); }

    std::vector<TDraw> Draws() const {
        std::vector<TDraw> Result;
        for (const auto& Call : Canvas.Draws)
            Result.emplace_back(Call.X, Call.Y, Call.Text);
        return Result;
    }

    test::TFixedWidthCanvas Canvas;
    std::list<TStringNode> Nodes;
};

struct TWrapCase {
    std::u16string Text;
    std::vector<TDraw> Draws;
};

class TextHandlerWrapTest : public TextHandlerTest,
                            public testing::WithParamInterface<TWrapCase> {};

TEST_P(TextHandlerWrapTest, WrapsWhereTheVisibleTextReachesTheRightEdge) {
    auto Layout = Handler();
    Layout->AddText(Node(GetParam().Text), {}, clBlack);
    Layout->EmptyBuffer();
    EXPECT_EQ(Draws(), GetParam().Draws);
}

// "aaaa " ends at 50 and "bbbb" at 90, which fits; "cccc" would end at 140, so it wraps to y 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextHandlerWrapTest,
    testing::Values(TWrapCase{u"aaaa bbbb cccc", {{0, 0, u"aaaa bbbb"}, {0, 16, u"cccc"}}},
                    // Ending exactly at the right edge counts as not fitting.
                    TWrapCase{u"aaaa bbbbb", {{0, 0, u"aaaa"}, {0, 16, u"bbbbb"}}},
                    TWrapCase{u"aaaa bbbb", {{0, 0, u"aaaa bbbb"}}},
                    // A trailing space may reach past the edge.
                    TWrapCase{u"aaaa bbbb ", {{0, 0, u"aaaa bbbb "}}},
                    TWrapCase{u"a  b", {{0, 0, u"a  b"}}},
                    // Too wide for any line: drawn where it starts, reaching past the edge.
                    TWrapCase{u"aaaaaaaaaaaaaaa b", {{0, 0, u"aaaaaaaaaaaaaaa"}, {0, 16, u"b"}}}));

TEST_F(TextHandlerTest, RecordsOneRectanglePerPieceWithItsTrailingSpace) {
    auto Layout = Handler();
    TStringNode& Text = Node(u"aaaa bbbb cccc");
    Layout->AddText(Text, {}, clBlack);
    Layout->EmptyBuffer();
    // The first rectangle ends at 100 because it includes the space after "bbbb", though that
    // space is not drawn. The pen then stands after "cccc" at 40, and the text reaches the bottom
    // of the second line at 32.
    EXPECT_EQ(Text.Rects(), (TRectArray{{0, 0, 100, 16}, {0, 16, 40, 32}}));
    EXPECT_EQ(Layout->PenX(), 40);
    EXPECT_EQ(Layout->TextBottom(), 32);
}

TEST_F(TextHandlerTest, RunsTouchingWithoutSpaceWrapAsOneWord) {
    auto Layout = Handler(50, 0);
    TStringNode& Ab = Node(u"ab");
    TStringNode& Cd = Node(u"cd");
    TStringNode& EfGh = Node(u"ef gh");
    Layout->AddText(Ab, {}, clBlack);
    Layout->AddText(Cd, {TFontStyle::fsBold}, clBlue);
    Layout->AddText(EfGh, {}, clBlack);
    EXPECT_FALSE(Layout->IsBufferEmpty());
    Layout->EmptyBuffer();

    // Measured at "ab" as one unit 70 wide (60 without the space): it does not fit after x 50,
    // so an empty piece stays on the first line and the unit starts the second.
    ASSERT_EQ(Draws(), (std::vector<TDraw>{
                           {50, 0, u""}, {0, 16, u"ab"}, {20, 16, u"cd"}, {40, 16, u"ef gh"}}));
    // The first rectangle is the empty piece, 50 to 50, left on the first line.
    EXPECT_EQ(Ab.Rects(), (TRectArray{{50, 0, 50, 16}, {0, 16, 20, 32}}));
    // The fourth call is "cd", which keeps the bold style and blue colour it was added with.
    EXPECT_EQ(Canvas.Draws[2].Style, TFontStyles{TFontStyle::fsBold});
    EXPECT_EQ(Canvas.Draws[2].Color, clBlue);
    // Joined marks each node that continues the run of the node before it; the node that starts
    // the run is not joined.
    EXPECT_FALSE(Ab.Joined);
    EXPECT_TRUE(Cd.Joined);
    EXPECT_TRUE(EfGh.Joined);
    EXPECT_TRUE(Layout->IsBufferEmpty());
}

TEST_F(TextHandlerTest, GluedWordsCountTheirWidthForLaterWrapsInTheirRun) {
    // The two nodes touch, so "aaaa" and "bbbb" make one glued word from 0 to 80.
    auto Layout = Handler();
    Layout->AddText(Node(u"aaaa"), {}, clBlack);
    Layout->AddText(Node(u"bbbb cc"), {}, clBlack);
    Layout->EmptyBuffer();
    // With "bbbb " counted in full, "cc" would end at 110, past the edge.
    EXPECT_EQ(Draws(), (std::vector<TDraw>{{0, 0, u"aaaa"}, {40, 0, u"bbbb"}, {0, 16, u"cc"}}));
}

// After the break the pen stands at (0, 16). The 150-pixel word does not fit, so an empty piece is
// left there and the word moves to y 32, whereas in the wrap cases a word too wide at (0, 0) is
// drawn where it starts.
TEST_F(TextHandlerTest, WideFirstWordAwayFromTheTopLeftGetsALineOfItsOwn) {
    auto Layout = Handler();
    Layout->AddText(Node(u"x"), {}, clBlack);
    Layout->AddLineBreak();
    Layout->AddText(Node(u"aaaaaaaaaaaaaaa"), {}, clBlack);
    Layout->EmptyBuffer();
    EXPECT_EQ(Draws(),
              (std::vector<TDraw>{{0, 0, u"x"}, {0, 16, u""}, {0, 32, u"aaaaaaaaaaaaaaa"}}));
}

// From x 30, a line break sends the pen to (0, 16). The paragraph break after "b" puts "c" at y
// 48, two lines further down. Two more line breaks put the pen at y 80, and TextBottom already
// counts that line, 80 + 16 = 96, before "d" is drawn.
TEST_F(TextHandlerTest, BreaksMoveThePenToTheLeftEdge) {
    auto Layout = Handler(30, 0);
    Layout->AddText(Node(u"a"), {}, clBlack);
    Layout->AddLineBreak();
    EXPECT_EQ(Layout->PenX(), 0);
    EXPECT_EQ(Layout->PenY(), 16);
    Layout->AddText(Node(u"b"), {}, clBlack);
    Layout->AddParagraphBreak();
    Layout->AddText(Node(u"c"), {}, clBlack);
    Layout->AddLineBreak();
    Layout->AddLineBreak();
    EXPECT_EQ(Layout->TextBottom(), 96);
    Layout->AddText(Node(u"d"), {}, clBlack);
    Layout->EmptyBuffer();
    EXPECT_EQ(Draws(),
              (std::vector<TDraw>{{30, 0, u"a"}, {0, 16, u"b"}, {0, 48, u"c"}, {0, 80, u"d"}}));
    EXPECT_EQ(Layout->TextBottom(), 96);
}

// The ten a's fill 0 to 100. A node holding only a space is laid out at once and leaves the buffer
// empty; it is placed at 100 though it ends at 110, past the edge. "b" then cannot fit after 110,
// so an empty piece is drawn there and "b" wraps.
TEST_F(TextHandlerTest, LoneSpaceIsLaidOutAloneAndNeverWraps) {
    auto Layout = Handler();
    TStringNode& Space = Node(u" ");
    Layout->AddText(Node(u"aaaaaaaaaa"), {}, clBlack);
    Layout->AddText(Space, {}, clBlack);
    EXPECT_TRUE(Layout->IsBufferEmpty());
    Layout->AddText(Node(u"b"), {}, clBlack);
    Layout->EmptyBuffer();
    EXPECT_EQ(Draws(), (std::vector<TDraw>{
                           {0, 0, u"aaaaaaaaaa"}, {100, 0, u" "}, {110, 0, u""}, {0, 16, u"b"}}));
    EXPECT_EQ(Space.Rects(), (TRectArray{{100, 0, 110, 16}}));
}

TEST_F(TextHandlerTest, SecondLayoutMeasuresNoWord) {
    // Lays out all nodes on a fresh handler each time; the canvas keeps its log of measured
    // strings until ForgetCalls.
    const auto LayOut = [this] {
        auto Layout = Handler(50, 0);
        for (TStringNode& Text : Nodes)
            Layout->AddText(Text, {}, clBlack);
        Layout->EmptyBuffer();
    };
    Node(u"ab");
    Node(u"cd");
    Node(u"ef gh ");
    Node(u"ijk lmn opq rst");
    LayOut();
    const auto FirstDraws = Draws();
    // The first pass measures words as well as drawn pieces, so it makes more measurements than
    // draws.
    EXPECT_GT(Canvas.Measured.size(), Canvas.Draws.size());

    Canvas.ForgetCalls();
    LayOut();
    // The second layout must place every piece exactly where the first did.
    EXPECT_EQ(Draws(), FirstDraws);
    // Only the drawn pieces are measured, for their rectangles, and the glued first word of a
    // run that goes on, whose real width the rest of that run needs.
    EXPECT_EQ(Canvas.Measured, (std::vector<std::u16string>{u"", u"ab", u"cd", u"ef ", u"ef gh ",
                                                            u"", u"ijk lmn ", u"opq rst"}));
}

// Logs each report as a point together with the area reported, so a test can check which areas
// were announced and where.
class TRecordingObserver : public IStartingPosObserver {
public:
    void StartingPosKnown(std::int32_t X, std::int32_t Y, TAreaNode* AreaNode) override {
        Reports.push_back({X, Y});
        Areas.push_back(AreaNode);
    }

    std::vector<TPoint> Reports;
    std::vector<TAreaNode*> Areas;
};

// "aaaaaaa " leaves the pen at 80. "bbbb" in the watched Bold area would end at 120 and wraps, but
// the report gives (80, 0), where the pen stood before the wrap, matching the empty first
// rectangle. Empty is watched too but never receives text, so it is never reported.
TEST_F(TextHandlerTest, ReportsWhereAWatchedAreaBeginsBeforeItsFirstWordWraps) {
    TStyleNode Bold(TFontStyle::fsBold);
    auto* Text = new TStringNode(u"bbbb");
    Bold.AddChild(Text);
    TStyleNode Empty(TFontStyle::fsItalic);
    TRecordingObserver Observer;

    auto Layout = Handler();
    Layout->AddText(Node(u"aaaaaaa "), {}, clBlack);
    Layout->WatchStartingPos(&Observer, Bold);
    Layout->WatchStartingPos(&Observer, Empty);
    Layout->AddText(*Text, {TFontStyle::fsBold}, clBlack);
    Layout->EmptyBuffer();
    EXPECT_EQ(Observer.Reports, (std::vector<TPoint>{{80, 0}}));
    EXPECT_EQ(Text->Rects(), (TRectArray{{80, 0, 80, 16}, {0, 16, 40, 32}}));
    EXPECT_EQ(Observer.Areas, (std::vector<TAreaNode*>{&Bold}));
}

} // namespace
} // namespace vq
