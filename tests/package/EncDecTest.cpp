/*
 * Checks a text encoding that turns each group of up to three bytes into four characters of a
 * 65-character alphabet, with index 64 padding a short group. Expected strings are built from
 * alphabet indexes with Chars, so the tests never spell out the alphabet. Round trips cover every
 * byte value at every length. Decoding is also checked on irregular input: short or leftover
 * groups, padding in the middle and characters outside the alphabet.
 */
#include "package/EncDec.h"

#include <gtest/gtest.h>

#include <set>

namespace vq {
namespace {

// Builds text from alphabet positions, and each index must be below 65.
std::string Chars(std::initializer_list<int> indexes) {
    std::string text;
    for (int i : indexes)
        text += TextAlphabet[i];
    return text;
}

// The first 26 characters must not be A to Z in order.
TEST(TextAlphabet, HoldsSixtyFiveDistinctPrintableCharacters) {
    const std::string alphabet = TextAlphabet;
    ASSERT_EQ(alphabet.size(), 65u);
    EXPECT_EQ(std::set<char>(alphabet.begin(), alphabet.end()).size(), 65u);
    for (char c : alphabet)
        EXPECT_TRUE(c > ' ' && c < 127) << c;
    EXPECT_NE(alphabet.substr(0, 26), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

struct TEncodeCase {
    std::string Plain;
    std::string Encoded;
};

class EncodeText : public testing::TestWithParam<TEncodeCase> {};

TEST_P(EncodeText, EncodesAndDecodesTheWorkedExamples) {
    EXPECT_EQ(vq::EncodeText(GetParam().Plain), GetParam().Encoded);
    EXPECT_EQ(DecodeText(GetParam().Encoded), GetParam().Plain);
}

// "abc" is 0x61 0x62 0x63, whose 24 bits split into the six-bit values 24, 22, 9 and 35. "a" alone
// gives 24, then its last two bits shifted up to 16, then two pads.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, EncodeText,
    testing::Values(TEncodeCase{"", ""}, TEncodeCase{"abc", Chars({24, 22, 9, 35})},
                    TEncodeCase{"a", Chars({24, 16, 64, 64})},
                    TEncodeCase{"ab", Chars({24, 22, 8, 64})},
                    TEncodeCase{"abca", Chars({24, 22, 9, 35, 24, 16, 64, 64})}));

TEST(EncodeTextRoundTrip, EveryByteValueAtEveryLengthComesBack) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    for (std::size_t length = 0; length <= all.size(); ++length) {
        const std::string plain = all.substr(all.size() - length);
        const std::string encoded = vq::EncodeText(plain);
        // Each group of up to three bytes gives four characters, so length 4 needs 4 * 2 = 8.
        ASSERT_EQ(encoded.size(), 4 * ((length + 2) / 3));
        ASSERT_EQ(DecodeText(encoded), plain) << "length " << length;
    }
}

struct TDecodeCase {
    const char* Name;
    std::string Encoded;
    std::string Plain;
};

class DecodeText : public testing::TestWithParam<TDecodeCase> {};

TEST_P(DecodeText, FollowsTheGroupRules) {
    EXPECT_EQ(vq::DecodeText(GetParam().Encoded), GetParam().Plain);
}

// A pad in third place ends its group at one byte, even when the fourth character is not a pad.
// "!" is outside the alphabet and counts as zero: four of them give three zero bytes, and "!"
// before 22, 9, 35 gives 0x01, "b", "c".
INSTANTIATE_TEST_SUITE_P(
    Irregular, DecodeText,
    testing::Values(
        TDecodeCase{"LengthOneIsEmpty", Chars({24}), ""},
        TDecodeCase{"LeftoverAfterFullGroupIgnored", Chars({24, 22, 9, 35, 24}), "abc"},
        TDecodeCase{"TwoCharsGiveOneByte", Chars({24, 22, 9, 35, 24, 16}), "abca"},
        TDecodeCase{"ThreeCharsGiveTwoBytes", Chars({24, 22, 9, 35, 24, 22, 8}), "abcab"},
        TDecodeCase{"PadThirdEndsGroupDespiteFourth", Chars({24, 16, 64, 35}), "a"},
        TDecodeCase{"PadEndsOnlyItsGroup", Chars({24, 16, 64, 64, 24, 22, 9, 35}), "aabc"},
        TDecodeCase{"ForeignCharacterCountsAsZero", "!!!!", std::string(3, '\0')},
        TDecodeCase{"ForeignCharacterMixedIn", "!" + Chars({22, 9, 35}),
                    "\x01"
                    "bc"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace vq
