/*
 * Tests TTagStreamAdapter, which writes and reads the tag format. A tag is a 4-byte little-endian
 * id, a 1-byte type code, and a value whose size depends on that code. Written captures what one
 * write callback produces on a fresh stream. TopLevelTags walks a sequence with NextTag and
 * SkipValue the way the loaders do. The reading tests pin down how truncated data, unknown ids and
 * odd counts are handled.
 */
#include "package/TagStreams.h"
#include "platform/Errors.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

using test::TByteBuilder;
using test::TBytes;

TBytes Written(const std::function<void(TTagStreamAdapter&)>& write) {
    TMemoryStream stream;
    TTagStreamAdapter adapter(stream);
    write(adapter);
    return stream.Bytes();
}

// Type 1 is a boolean with one value byte, 7 a string with an int32 count, 0 a group with no value
// of its own, and 4 a little-endian int32. The end marker is id -1 with type 0, and -2 is stored
// as FE FF FF FF.
TEST(TagStreamWriter, ProducesTheWorkedBytes) {
    EXPECT_EQ(Written([](auto& a) { a.WriteBoolean(1, true); }), (TBytes{1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(Written([](auto& a) { a.WriteString(9, ""); }), (TBytes{9, 0, 0, 0, 7, 0, 0, 0, 0}));
    EXPECT_EQ(Written([](auto& a) { a.WriteTagHeader(20, ttGroup); }), (TBytes{20, 0, 0, 0, 0}));
    EXPECT_EQ(Written([](auto& a) { a.WriteEndMarker(); }), (TBytes{0xFF, 0xFF, 0xFF, 0xFF, 0}));
    EXPECT_EQ(Written([](auto& a) { a.WriteInteger(3, -2); }),
              (TBytes{3, 0, 0, 0, 4, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Written([](auto& a) { a.WriteMagic(MakeMagic("VQIN")); }),
              (TBytes{'V', 'Q', 'I', 'N'}));
}

// Type 8 is binary data. The count 10000 is 0x2710, stored as 10 27 00 00 and followed by the
// whole payload.
TEST(TagStreamWriter, CopiesBinaryValuesLargerThanItsBuffer) {
    TBytes payload(10000);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i * 7);
    TMemoryStream source(payload);
    const TBytes bytes = Written([&](auto& a) { a.WriteStream(18, source, 10000); });
    ASSERT_EQ(bytes.size(), 9u + payload.size());
    EXPECT_EQ(TBytes(bytes.begin(), bytes.begin() + 9), (TBytes{18, 0, 0, 0, 8, 0x10, 0x27, 0, 0}));
    EXPECT_EQ(TBytes(bytes.begin() + 9, bytes.end()), payload);
}

TEST(TagStreamWriter, SourceShorterThanTheCountRaises) {
    TMemoryStream source(TBytes(10));
    EXPECT_THROW(Written([&](auto& a) { a.WriteStream(18, source, 16); }), EReadError);
}

// Reads the tags as the formats do: the ids of the tags that NextTag delivers at top level,
// skipping every value.
std::vector<std::int32_t> TopLevelTags(const TBytes& bytes, std::int64_t* endPosition = nullptr) {
    TMemoryStream stream(bytes);
    TTagStreamAdapter adapter(stream);
    std::vector<std::int32_t> tags;
    while (adapter.NextTag()) {
        tags.push_back(adapter.TagId);
        adapter.SkipValue();
    }
    if (endPosition)
        *endPosition = stream.GetPosition();
    return tags;
}

TEST(TagStreamReader, MagicOnlyYieldsNoTags) {
    TMemoryStream stream(TBytes{'V', 'Q', 'I', 'N'});
    TTagStreamAdapter adapter(stream);
    EXPECT_TRUE(adapter.CheckMagic(MakeMagic("VQIN")));
    EXPECT_FALSE(adapter.NextTag());
}

TEST(TagStreamReader, MagicMustBeWholeAndEqual) {
    for (const TBytes& bytes : {TBytes{'V', 'Q', 'I'}, TBytes{'V', 'Q', 'U', 'N'}, TBytes{}}) {
        TMemoryStream stream(bytes);
        TTagStreamAdapter adapter(stream);
        EXPECT_FALSE(adapter.CheckMagic(MakeMagic("VQIN")));
    }
}

// Four bytes hold an id without a type code, and two bytes not even an id, so neither yields a
// tag. A cut header after a complete tag ends the sequence after that tag.
TEST(TagStreamReader, DataEndingInsideAHeaderEndsTheSequence) {
    EXPECT_TRUE(TopLevelTags(TByteBuilder().Int32(5).Get()).empty());
    EXPECT_TRUE(TopLevelTags(TByteBuilder().Bytes({5, 0}).Get()).empty());
    EXPECT_EQ(TopLevelTags(TByteBuilder().Boolean(1, true).Int32(2).Get()),
              (std::vector<std::int32_t>{1}));
}

// Integer(3, 1) takes 9 bytes and the end marker 5, so reading stops at 14 and tag 4 is never
// seen.
TEST(TagStreamReader, EndMarkerEndsReadingWhateverFollows) {
    std::int64_t end = 0;
    const auto bytes = TByteBuilder().Integer(3, 1).EndMarker().Integer(4, 2).Get();
    EXPECT_EQ(TopLevelTags(bytes, &end), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(end, 14);
}

struct TSkipCase {
    std::uint8_t Type;
    TBytes Value;
};

class SkipValue : public testing::TestWithParam<TSkipCase> {};

// Tag 4 after each value is found only if the skip consumed exactly that value's bytes.
TEST_P(SkipValue, PassesOverExactlyTheValueOfEveryTypeCode) {
    const auto bytes =
        TByteBuilder().Header(99, GetParam().Type).Bytes(GetParam().Value).Integer(4, 77).Get();
    EXPECT_EQ(TopLevelTags(bytes), (std::vector<std::int32_t>{99, 4}));
}

// A group (code 0) is skipped through nested tags up to its own end marker, nested groups
// included. Codes 1 and 2 skip one byte, 3 two, 4 and 5 four, 6 eight, and 7 and 8 a count plus
// that many bytes. Codes 9, 200 and 255 have no value.
INSTANTIATE_TEST_SUITE_P(
    TypeCodes, SkipValue,
    testing::Values(
        TSkipCase{
            0,
            TByteBuilder().Integer(1, 5).Header(2, 0).String(3, "x").EndMarker().EndMarker().Get()},
        TSkipCase{1, {1}}, TSkipCase{2, {0xAB}}, TSkipCase{3, {1, 2}}, TSkipCase{4, {1, 2, 3, 4}},
        TSkipCase{5, {1, 2, 3, 4}}, TSkipCase{6, {1, 2, 3, 4, 5, 6, 7, 8}},
        TSkipCase{7, {0, 0, 0, 0}}, TSkipCase{7, {3, 0, 0, 0, 'a', 'b', 'c'}},
        TSkipCase{8, {2, 0, 0, 0, 9, 9}}, TSkipCase{9, {}}, TSkipCase{200, {}},
        TSkipCase{255, {}}));

TEST(TagStreamReader, UnknownTagNumbersAreSkippedLikeAnyOther) {
    const auto bytes = TByteBuilder()
                           .Integer(0, 1)
                           .String(-5, "zz")
                           .Boolean(1000, true)
                           .Integer(7, 3)
                           .EndMarker()
                           .Get();
    EXPECT_EQ(TopLevelTags(bytes), (std::vector<std::int32_t>{0, -5, 1000, 7}));
}

// A count of -9 stands for no bytes: the string is empty and the stream stays just past the count,
// at 4.
TEST(TagStreamReader, NegativeCountsNeverMoveBackwards) {
    const auto bytes = TByteBuilder().Header(8, 7).Int32(-9).Integer(4, 1).Get();
    EXPECT_EQ(TopLevelTags(bytes), (std::vector<std::int32_t>{8, 4}));

    TMemoryStream stream(TByteBuilder().Int32(-9).Integer(4, 1).Get());
    TTagStreamAdapter adapter(stream);
    EXPECT_EQ(adapter.ReadString(), "");
    EXPECT_EQ(stream.GetPosition(), 4);
}

// A count far beyond the data returns the three bytes that are there and leaves the stream at its
// end.
TEST(TagStreamReader, OversizedStringCountReadsOnlyWhatIsThere) {
    TMemoryStream stream(TByteBuilder().Int32(0x7FFFFFFF).Text("abc").Get());
    TTagStreamAdapter adapter(stream);
    EXPECT_EQ(adapter.ReadString(), "abc");
    EXPECT_FALSE(adapter.NextTag());
}

// The bytes 34 12 give 0x1234, with the missing high bytes zero. With nothing left, a boolean
// reads as false.
TEST(TagStreamReader, ValuesCutOffByTheEndHoldWhatArrived) {
    TMemoryStream stream(TBytes{0x34, 0x12});
    TTagStreamAdapter adapter(stream);
    EXPECT_EQ(adapter.ReadInteger(), 0x1234);
    EXPECT_FALSE(adapter.ReadBoolean());
}

// The field is four little-endian bytes at 136, so a 139-byte stream cannot hold it.
TEST(PackageOffsetField, IsReadAt136) {
    std::uint32_t offset = 0;
    TMemoryStream stream(TByteBuilder().OffsetField(0x01020304).Get());
    ASSERT_TRUE(ReadPackageOffset(stream, offset));
    EXPECT_EQ(offset, 0x01020304u);
    TMemoryStream tooShort(TBytes(139));
    EXPECT_FALSE(ReadPackageOffset(tooShort, offset));
}

} // namespace
} // namespace vq
