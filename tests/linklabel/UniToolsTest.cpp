/*
 * Checks the static string and geometry helpers and the free UTF-16 string functions. Constructing
 * a helper class throws, comparisons are case-sensitive, CR LF pairs are dropped in one pass, and
 * replacement reports whether it changed anything. Rectangle hits include the edges, and the
 * wide-string functions take 1-based positions that clip to the string.
 */
#include "linklabel/UniLinkTools.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

TEST(StaticObjectTest, HelperClassesCannotBeInstantiated) {
    // Both helper classes throw EGenericToolsError from construction, so their functions are
    // reached only as static members.
    EXPECT_THROW(TStringTools{}, EGenericToolsError);
    try {
        TGraphicTools Tools;
        FAIL() << "constructed a static helper class";
    } catch (const EGenericToolsError& Error) {
        EXPECT_STREQ(Error.what(), "This class cannot be instantiated");
    }
}

TEST(StringToolsTest, StartsAndEndsWithAreCaseSensitive) {
    EXPECT_TRUE(TStringTools::StartsWith(u"Hello", u"He"));
    EXPECT_FALSE(TStringTools::StartsWith(u"Hello", u"he"));
    EXPECT_FALSE(TStringTools::StartsWith(u"H", u"He"));
    EXPECT_TRUE(TStringTools::EndsWith(u"word ", u" "));
    EXPECT_FALSE(TStringTools::EndsWith(u"word", u" "));
    EXPECT_FALSE(TStringTools::EndsWith(u"", u" "));
}

// In "\n\r\n\r" only the middle pair goes. In "\r\r\n\n" the middle pair goes, and the \r\n this
// leaves behind is kept, so removal is one pass over the input rather than repeated until no pair
// remains.
TEST(StringToolsTest, RemoveLineBreaksTakesOnlyCrLfPairs) {
    EXPECT_EQ(TStringTools::RemoveLineBreaks(u"a\r\nb\r\n"), u"ab");
    EXPECT_EQ(TStringTools::RemoveLineBreaks(u"a\rb\nc"), u"a\rb\nc");
    EXPECT_EQ(TStringTools::RemoveLineBreaks(u"\n\r\n\r"), u"\n\r");
    EXPECT_EQ(TStringTools::RemoveLineBreaks(u"\r\r\n\n"), u"\r\n");
}

struct TReplaceCase {
    std::u16string Pattern;
    std::u16string Replacement;
    std::u16string Text;
    std::u16string Expected;
    bool Replaced;
};

class ReplaceAllTest : public testing::TestWithParam<TReplaceCase> {};

// ReplaceAll edits Text in place and returns whether any replacement was made.
TEST_P(ReplaceAllTest, ReplacesLikeARepeatedSearchFromTheStart) {
    const TReplaceCase& Case = GetParam();
    std::u16string Text = Case.Text;
    EXPECT_EQ(TStringTools::ReplaceAll(Case.Pattern, Case.Replacement, Text), Case.Replaced);
    EXPECT_EQ(Text, Case.Expected);
}

// "aaab" shrinks in three steps, aaab to aab to ab to b, as each replacement forms a new "ab". In
// "xax" the one "a" becomes "aa" exactly once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    testing::Values(TReplaceCase{u"&lt;", u"<", u"a &lt;b&lt; c", u"a <b< c", true},
                    TReplaceCase{u"&lt;", u"<", u"plain", u"plain", false},
                    // A replacement that completes an occurrence before it is found again.
                    TReplaceCase{u"ab", u"b", u"aaab", u"b", true},
                    // A replacement holding its pattern must not loop for ever.
                    TReplaceCase{u"a", u"aa", u"xax", u"xaax", true}));

// Points on any of the four edges count as inside, so a rectangle of zero width still holds the
// points on its line x = 5.
TEST(GraphicToolsTest, PointInRectCountsAllEdgesAsInside) {
    const TRect Rect{10, 20, 30, 40};
    EXPECT_TRUE(TGraphicTools::PointInRect(Rect, {10, 20}));
    EXPECT_TRUE(TGraphicTools::PointInRect(Rect, {30, 40}));
    EXPECT_FALSE(TGraphicTools::PointInRect(Rect, {31, 30}));
    EXPECT_FALSE(TGraphicTools::PointInRect(Rect, {20, 19}));
    EXPECT_TRUE(TGraphicTools::PointInRect({5, 0, 5, 16}, {5, 8}));
    EXPECT_FALSE(TGraphicTools::PointInRect({5, 0, 5, 16}, {6, 8}));
}

TEST(WideStringTest, PrimitivesClipToTheString) {
    // Positions are 1-based: index 5 starts at "e", 0 acts as the start, and a start or count past
    // the end is clipped. A start past the end or a negative count gives an empty string.
    EXPECT_EQ(WideCopy(u"abcdef", 0, 2), u"ab");
    EXPECT_EQ(WideCopy(u"abcdef", 5, 10), u"ef");
    EXPECT_EQ(WideCopy(u"abcdef", 9, 1), u"");
    EXPECT_EQ(WideCopy(u"abcdef", 2, -1), u"");
    // WidePos returns 3 for the "cd" starting at the third character, 5 when searching from the
    // fourth, and 0 when the text is not found.
    EXPECT_EQ(WidePos(u"cd", u"abcdcd"), 3);
    EXPECT_EQ(WidePos(u"cd", u"abcdcd", 4), 5);
    EXPECT_EQ(WidePos(u"x", u"abc"), 0);
    std::u16string S = u"abcdef";
    // Deleting from position 5 with a count past the end removes "ef"; inserting at 99 appends.
    WideDelete(S, 5, 10);
    EXPECT_EQ(S, u"abcd");
    WideInsert(u"XY", S, 99);
    EXPECT_EQ(S, u"abcdXY");
    // Trailing spaces and control characters such as tab, CR, LF and \x01 are trimmed, but \x7f is
    // kept.
    EXPECT_EQ(WideTrimRight(u"ab \t\r\n\x01 "), u"ab");
    EXPECT_EQ(WideTrimRight(u" \x7f"), u" \x7f");
}

TEST(WideStringTest, UpperCaseFollowsUnicodeSimpleMappings) {
    EXPECT_EQ(WideUpperCase(u"link Br dynamic"), u"LINK BR DYNAMIC");
    // Latin-1: the sharp s has no single upper case letter, y with diaeresis leaves the block.
    EXPECT_EQ(WideUpperCase(u"\u00e0\u00f6\u00f7\u00f8\u00fe\u00df\u00ff\u00b5"),
              u"\u00c0\u00d6\u00f7\u00d8\u00de\u00df\u0178\u039c");
    // Latin Extended-A: both parities of alternating pairs, dotless i, long s.
    EXPECT_EQ(WideUpperCase(u"\u0101\u013a\u0148\u0149\u014b\u017e\u0131\u017f\u0130"),
              u"\u0100\u0139\u0147\u0149\u014a\u017d\u0049\u0053\u0130");
    // Greek, with the final sigma and the accented vowels.
    EXPECT_EQ(WideUpperCase(u"\u03b1\u03c9\u03c2\u03ac\u03ad\u03cc\u03cd\u03ce"),
              u"\u0391\u03a9\u03a3\u0386\u0388\u038c\u038e\u038f");
    // Cyrillic: basic letters, the letters with diacritics and the alternating extensions.
    EXPECT_EQ(WideUpperCase(u"\u0430\u044f\u0450\u045f\u0461\u04c2\u04cf\u04ff"),
              u"\u0410\u042f\u0400\u040f\u0460\u04c1\u04c0\u04fe");
}

} // namespace
} // namespace vq
