/*
 * Tests TSubStream, a window onto bytes start to end, both inclusive, of a parent stream. The
 * fixture's parent holds 200 bytes equal to their own index, so each byte read names its position
 * in the parent.
 */
#include "package/SubStreams.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

using test::TBytes;

class SubStreamWindow : public testing::Test {
protected:
    SubStreamWindow() : Parent(Numbered(200)) {}
    static TBytes Numbered(std::size_t n) {
        TBytes bytes(n);
        for (std::size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<std::uint8_t>(i);
        return bytes;
    }
    TMemoryStream Parent;
};

// The window from 100 to 131 is 32 bytes long. Building it moves the parent to the start, and
// reads stop at the end even though the parent has bytes left.
TEST_F(SubStreamWindow, CoversItsRangeOnly) {
    TSubStream window(&Parent, 100, 131, false);
    EXPECT_EQ(window.GetSize(), 32);
    EXPECT_EQ(Parent.GetPosition(), 100) << "the parent is moved into the range";
    std::uint8_t buffer[64] = {};
    EXPECT_EQ(window.Read(buffer, 64), 32);
    EXPECT_EQ(buffer[0], 100);
    EXPECT_EQ(buffer[31], 131);
    EXPECT_EQ(window.Read(buffer, 64), 0) << "never the next content's bytes";
}

TEST_F(SubStreamWindow, ReadsFromTheMiddleAreCutAtTheEnd) {
    TSubStream window(&Parent, 100, 131, false);
    EXPECT_EQ(window.Seek(16, TSeekOrigin::soBeginning), 16);
    std::uint8_t buffer[64] = {};
    EXPECT_EQ(window.Read(buffer, 64), 16);
    EXPECT_EQ(buffer[0], 116);
}

// A parent already past the range is brought back to 131, the window's last byte.
TEST_F(SubStreamWindow, ParentAfterTheRangeIsMovedToItsEnd) {
    Parent.SetPosition(180);
    TSubStream window(&Parent, 100, 131, false);
    EXPECT_EQ(Parent.GetPosition(), 131);
}

TEST_F(SubStreamWindow, SeekingBeforeTheStartRaises) {
    TSubStream window(&Parent, 100, 131, false);
    EXPECT_THROW(window.Seek(-1, TSeekOrigin::soBeginning), ESeekOutOfRange);
    window.Seek(0, TSeekOrigin::soBeginning);
    try {
        window.Seek(-5, TSeekOrigin::soCurrent);
        FAIL() << "no exception";
    } catch (const ESeekOutOfRange& e) {
        EXPECT_STREQ(e.what(), "Seek out of range");
    }
}

// Seeking past the end is allowed and returns the new position; the read that follows yields
// nothing.
TEST_F(SubStreamWindow, SeekPastTheEndReadsNothing) {
    TSubStream window(&Parent, 100, 131, false);
    EXPECT_EQ(window.Seek(40, TSeekOrigin::soBeginning), 40);
    std::uint8_t buffer[8];
    EXPECT_LE(window.Read(buffer, 8), 0);
}

// The window from 10 to 13 takes 4 of the 8 bytes, and parent byte 14 keeps its value.
TEST_F(SubStreamWindow, WritesAreCutToTheRange) {
    TSubStream window(&Parent, 10, 13, false);
    const std::uint8_t data[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(window.Write(data, 8), 4);
    EXPECT_EQ(Parent.Bytes()[13], 9);
    EXPECT_EQ(Parent.Bytes()[14], 14);
}

// With the owning flag set, the window deletes the parent, so no delete appears here.
TEST(SubStreamOwnership, FreesAnOwnedParent) {
    auto* parent = new TMemoryStream(TBytes(4));
    TSubStream window(parent, 0, 3, true);
    EXPECT_EQ(window.GetSize(), 4);
}

} // namespace
} // namespace vq
