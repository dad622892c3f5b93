/*
 * Exercises the platform's file layer on a real disk. TFileStream reads, writes, seeks, reports
 * errors and sets file times, while the free functions test existence, create and remove folders
 * and files, move files and list folders. Each fixture owns a TTempFolder, so every path is built
 * with its / operator inside a folder that is removed when the test ends. WriteText and ReadText
 * open and close a stream per call, and several tests close a stream in an inner block before
 * reading the file again through another one.
 */
#include "TempFolder.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Streams.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace vq {
namespace {

using test::TTempFolder;
using testing::StartsWith;

void WriteText(const std::string& path, const std::string& text) {
    TFileStream file(path, TFileMode::fmCreate);
    file.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

std::string ReadText(const std::string& path) {
    TFileStream file(path, TFileMode::fmOpenRead);
    // The string is sized from the file length, so ReadBuffer must fill it exactly.
    std::string text(static_cast<std::size_t>(file.GetSize()), '\0');
    file.ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    return text;
}

class FileStreamWin32 : public testing::Test {
protected:
    TTempFolder FFolder;
};

TEST_F(FileStreamWin32, ReadsAndSeeksWhatItWrote) {
    const std::string path = FFolder / "data.bin";
    {
        TFileStream file(path, TFileMode::fmCreate);
        // After the write the position is 10. Seeking 4 back from the end gives 6, and a read of 8
        // then returns only the 4 bytes left.
        EXPECT_EQ(file.Write("0123456789", 10), 10);
        EXPECT_EQ(file.Seek(-4, TSeekOrigin::soEnd), 6);
        char buffer[8] = {};
        EXPECT_EQ(file.Read(buffer, 8), 4);
        EXPECT_EQ(std::string(buffer, 4), "6789");
        // From position 10 a move of -20 would land at -10, so the seek is refused and reports the
        // unchanged position.
        EXPECT_EQ(file.Seek(-20, TSeekOrigin::soCurrent), 10)
            << "a refused seek keeps the position";
    }
    EXPECT_EQ(ReadText(path), "0123456789");
}

TEST_F(FileStreamWin32, OpenForWriteKeepsTheContent) {
    const std::string path = FFolder / "keep.txt";
    WriteText(path, "abcdef");
    {
        TFileStream file(path, TFileMode::fmOpenWrite);
        // fmOpenWrite starts at offset 0 without cutting the file, so the two bytes overwrite "ab"
        // and the rest stays.
        file.WriteBuffer("XY", 2);
    }
    EXPECT_EQ(ReadText(path), "XYcdef");
}

TEST_F(FileStreamWin32, ReadBufferPastTheEndRaisesReadError) {
    const std::string path = FFolder / "short.txt";
    WriteText(path, "abc");
    TFileStream file(path, TFileMode::fmOpenRead);
    char buffer[4];
    // Only 3 bytes exist. ReadBuffer demands all 4 and throws, where Read would return the short
    // count.
    EXPECT_THROW(file.ReadBuffer(buffer, 4), EReadError);
}

TEST_F(FileStreamWin32, WriteToAReadOnlyStreamRaisesWriteError) {
    const std::string path = FFolder / "ro.txt";
    WriteText(path, "abc");
    TFileStream file(path, TFileMode::fmOpenRead);
    // Write reports the 0 bytes it managed, while WriteBuffer turns the shortfall into
    // EWriteError.
    EXPECT_EQ(file.Write("x", 1), 0);
    EXPECT_THROW(file.WriteBuffer("x", 1), EWriteError);
}

// The reason is the system's own message, on the same line as the rest.
void ExpectSystemReason(const std::string& message, const std::string& head) {
    // Checked as three rules: the head comes first, something follows it, and neither CR nor LF
    // appears anywhere.
    EXPECT_THAT(message, StartsWith(head));
    EXPECT_GT(message.size(), head.size());
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
}

TEST_F(FileStreamWin32, OpeningAMissingFileNamesFileAndReason) {
    const std::string path = FFolder / "missing.txt";
    // Neither open mode creates the file, so both must raise EFOpenError. Any other exception type
    // escapes the catch and fails the test.
    for (const TFileMode mode : {TFileMode::fmOpenRead, TFileMode::fmOpenWrite}) {
        try {
            TFileStream file(path, mode);
            ADD_FAILURE() << "opened a missing file";
        } catch (const EFOpenError& error) {
            ExpectSystemReason(error.what(), "Cannot open file \"" + path + "\". ");
        }
    }
}

TEST_F(FileStreamWin32, CreatingInAMissingFolderNamesFileAndReason) {
    // fmCreate makes no missing folders along the path, so creation fails with EFCreateError.
    const std::string path = FFolder / "no\\such\\file.txt";
    try {
        TFileStream file(path, TFileMode::fmCreate);
        ADD_FAILURE() << "created a file in a missing folder";
    } catch (const EFCreateError& error) {
        ExpectSystemReason(error.what(), "Cannot create file \"" + path + "\". ");
    }
}

TEST_F(FileStreamWin32, FileTimesAreKeptAndReadBackExactly) {
    const std::string path = FFolder / "times.txt";
    // 2009-02-13 23:31:30.1234567 UTC and neighbours, each distinct to the 100 ns.
    constexpr TFileTime Creation = 128790882901234567ULL;
    // Offsets of 11 and 22 ticks keep the three values apart, so swapped arguments would be
    // caught.
    constexpr TFileTime Access = Creation + 11;
    constexpr TFileTime Write = Creation + 22;
    {
        TFileStream file(path, TFileMode::fmCreate);
        file.WriteBuffer("x", 1);
        file.SetTimes(Creation, Access, Write);
    }
    EXPECT_EQ(ReadLastWriteTime(path), Write);

    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    FILETIME times[3] = {};
    ASSERT_TRUE(GetFileTime(handle, &times[0], &times[1], &times[2]));
    CloseHandle(handle);
    const auto asNumber = [](FILETIME t) {
        // Joins the two 32-bit halves into the 64-bit tick count that TFileTime holds.
        return (static_cast<TFileTime>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    // Wine keeps no creation time on a Linux file system, so only the other two are checked.
    EXPECT_EQ(asNumber(times[1]), Access);
    EXPECT_EQ(asNumber(times[2]), Write);
}

class FilesWin32 : public testing::Test {
protected:
    TTempFolder FFolder;
};

TEST_F(FilesWin32, ExistenceTellsFilesFromFolders) {
    WriteText(FFolder / "a.txt", "a");
    EXPECT_TRUE(FileExistsAt(FFolder / "a.txt"));
    EXPECT_FALSE(FolderExistsAt(FFolder / "a.txt"));
    EXPECT_TRUE(FolderExistsAt(FFolder.Path()));
    EXPECT_FALSE(FileExistsAt(FFolder.Path()));
    EXPECT_FALSE(FileExistsAt(FFolder / "b.txt"));
    EXPECT_FALSE(FolderExistsAt(FFolder / "b"));
}

TEST_F(FilesWin32, CreateFolderPathMakesEveryMissingLevel) {
    // A trailing backslash is accepted, and all three levels are made in one call.
    const std::string deep = FFolder / "one\\two\\three\\";
    EXPECT_TRUE(CreateFolderPath(deep));
    EXPECT_TRUE(FolderExistsAt(FFolder / "one\\two\\three"));
    EXPECT_TRUE(CreateFolderPath(deep)) << "an existing folder is success";
    WriteText(FFolder / "file", "x");
    // CreateFolderPath returns false when a file occupies a level of the path, and also for the
    // empty path.
    EXPECT_FALSE(CreateFolderPath(FFolder / "file\\below")) << "a file stands in the way";
    EXPECT_FALSE(CreateFolderPath(""));
}

TEST_F(FilesWin32, RemovalOnlyTakesWhatFits) {
    CreateFolderPath(FFolder / "full");
    WriteText(FFolder / "full\\x.txt", "x");
    // A folder with a file in it is not removed, and RemoveFile refuses a folder. Removing the
    // same file twice gives false the second time.
    EXPECT_FALSE(RemoveEmptyFolder(FFolder / "full"));
    EXPECT_FALSE(RemoveFile(FFolder / "full")) << "a folder is not a file";
    EXPECT_TRUE(RemoveFile(FFolder / "full\\x.txt"));
    EXPECT_FALSE(RemoveFile(FFolder / "full\\x.txt"));
    EXPECT_TRUE(RemoveEmptyFolder(FFolder / "full"));
    EXPECT_FALSE(FolderExistsAt(FFolder / "full"));
}

TEST_F(FilesWin32, MoveFileOverReplacesTheTarget) {
    WriteText(FFolder / "new.tmp", "new");
    WriteText(FFolder / "old.txt", "old");
    EXPECT_TRUE(MoveFileOver(FFolder / "new.tmp", FFolder / "old.txt"));
    EXPECT_EQ(ReadText(FFolder / "old.txt"), "new");
    EXPECT_FALSE(FileExistsAt(FFolder / "new.tmp"));
    // The source is gone after the first move, so the second has nothing to move.
    EXPECT_FALSE(MoveFileOver(FFolder / "new.tmp", FFolder / "old.txt"));
}

TEST_F(FilesWin32, LastWriteTimeWantsTheExactEntry) {
    WriteText(FFolder / "a1.txt", "a");
    EXPECT_TRUE(ReadLastWriteTime(FFolder / "a1.txt").has_value());
    EXPECT_FALSE(ReadLastWriteTime(FFolder / "a2.txt").has_value());
    // As a pattern, a?.txt would match a1.txt, so the empty result shows the name is taken
    // literally.
    EXPECT_FALSE(ReadLastWriteTime(FFolder / "a?.txt").has_value()) << "no wildcard matching";
    EXPECT_FALSE(ReadLastWriteTime(FFolder / "*").has_value());
}

TEST_F(FilesWin32, ListFolderGivesEntriesWithoutDots) {
    WriteText(FFolder / "b.txt", "b");
    CreateFolderPath(FFolder / "sub");
    auto entries = ListFolder(FFolder.Path() + "\\");
    // Sorted by name so the checks do not depend on the order ListFolder returns.
    std::sort(entries.begin(), entries.end(),
              [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name < b.Name; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Name, "b.txt");
    EXPECT_FALSE(entries[0].IsFolder);
    EXPECT_EQ(entries[1].Name, "sub");
    EXPECT_TRUE(entries[1].IsFolder);
    // An empty folder and a missing one both give an empty list.
    EXPECT_TRUE(ListFolder(FFolder / "sub").empty());
    EXPECT_TRUE(ListFolder(FFolder / "missing").empty());
}

} // namespace
} // namespace vq
