/*
 * Tests the host file layer, which maps drive paths such as C:\x to drive_<letter> folders under
 * the machine root that the TempMachine fixture sets, and leaves other paths as host paths. Tests
 * build files through the fixture's helpers, which use the same mapping, then check existence,
 * removal, folder creation, moves, times and listing through the platform calls. Read-only files
 * are made with chmod, and some tests repoint the root mid-test, which TearDown clears again.
 */
#include "TempMachine.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Streams.h"

#include <fcntl.h>
#include <gmock/gmock.h>

namespace vq {
namespace {

using FilesHost = TempMachine;

// Drive letters become lower-case drive folders, backslashes become slashes, a trailing separator
// is dropped, and . and .. are resolved with .. stopping at the drive folder, so
// C:\..\..\etc\passwd stays inside drive_c. A rooted path without a drive lands in drive_c, while
// C:name, a relative path and a host path come back unchanged.
TEST_F(FilesHost, DrivePathsMapIntoTheMachineFolderAndOtherPathsStayHostPaths) {
    const struct {
        std::string Path;
        std::string Expected;
    } cases[] = {
        {"C:\\Program Files\\Alpha\\a.txt", Root + "/drive_c/Program Files/Alpha/a.txt"},
        {"d:\\x", Root + "/drive_d/x"},
        {"C:", Root + "/drive_c"},
        {"/tmp/host file", "/tmp/host file"},
        {"relative\\name", "relative\\name"},
        {"C:name", "C:name"},
        {"C:\\Program Files\\Alpha\\", Root + "/drive_c/Program Files/Alpha"},
        {"C:\\a\\.\\b\\..\\c", Root + "/drive_c/a/c"},
        {"C:\\..\\..\\etc\\passwd", Root + "/drive_c/etc/passwd"},
        {"C:\\a/../../../x", Root + "/drive_c/x"},
        {"\\..\\x", Root + "/drive_c/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::NativePath(c.Path), c.Expected) << c.Path;
}

// With no fixture the root is cleared by hand; only the drive path fails, and it throws rather
// than returning a host path.
TEST(FilesHostWithoutMachine, ADrivePathNeedsAMachineFolder) {
    host::SetMachineRoot("");
    EXPECT_THROW(host::NativePath("C:\\x"), EStreamError);
    EXPECT_EQ(host::NativePath("/tmp/x"), "/tmp/x");
}

TEST_F(FilesHost, ExistenceTellsFilesFromFolders) {
    WriteFile("C:\\data\\file.txt", "x");
    EXPECT_TRUE(FileExistsAt("C:\\data\\file.txt"));
    EXPECT_FALSE(FolderExistsAt("C:\\data\\file.txt"));
    EXPECT_FALSE(FileExistsAt("C:\\data"));
    EXPECT_TRUE(FolderExistsAt("C:\\data"));
    EXPECT_FALSE(FileExistsAt("C:\\data\\missing.txt"));
    EXPECT_FALSE(FolderExistsAt("C:\\missing"));
}

// A POSIX unlink ignores the file's own mode, so keeping locked.txt is RemoveFile's own rule; a
// repeated removal and a folder both give false.
TEST_F(FilesHost, RemoveFileKeepsReadOnlyFilesAndFolders) {
    WriteFile("C:\\data\\plain.txt", "x");
    WriteFile("C:\\data\\locked.txt", "x");
    MakeReadOnly("C:\\data\\locked.txt");

    EXPECT_TRUE(RemoveFile("C:\\data\\plain.txt"));
    EXPECT_FALSE(FileExistsAt("C:\\data\\plain.txt"));
    EXPECT_FALSE(RemoveFile("C:\\data\\plain.txt"));
    EXPECT_FALSE(RemoveFile("C:\\data\\locked.txt"));
    EXPECT_TRUE(FileExistsAt("C:\\data\\locked.txt"));
    EXPECT_FALSE(RemoveFile("C:\\data"));
    EXPECT_TRUE(FolderExistsAt("C:\\data"));
}

TEST_F(FilesHost, RemoveEmptyFolderRemovesOnlyAnEmptyFolder) {
    WriteFile("C:\\full\\file.txt", "x");
    ASSERT_TRUE(CreateFolderPath("C:\\empty"));

    EXPECT_FALSE(RemoveEmptyFolder("C:\\full"));
    EXPECT_TRUE(FolderExistsAt("C:\\full"));
    EXPECT_FALSE(RemoveEmptyFolder("C:\\full\\file.txt"));
    EXPECT_TRUE(FileExistsAt("C:\\full\\file.txt"));
    EXPECT_TRUE(RemoveEmptyFolder("C:\\empty"));
    EXPECT_FALSE(FolderExistsAt("C:\\empty"));
    EXPECT_FALSE(RemoveEmptyFolder("C:\\empty"));
}

// An existing folder counts as created, with or without a trailing separator; a file in the way
// and an empty path fail.
TEST_F(FilesHost, CreateFolderPathMakesEveryMissingFolder) {
    EXPECT_TRUE(CreateFolderPath("C:\\Program Files\\Alpha\\experts\\indicators"));
    EXPECT_TRUE(FolderExistsAt("C:\\Program Files\\Alpha\\experts\\indicators"));
    EXPECT_TRUE(CreateFolderPath("C:\\Program Files\\Alpha\\"));
    EXPECT_TRUE(CreateFolderPath("C:\\Program Files\\Alpha"));

    WriteFile("C:\\blocker", "x");
    EXPECT_FALSE(CreateFolderPath("C:\\blocker\\below"));
    EXPECT_FALSE(CreateFolderPath(""));
}

// The machine root is never made on demand, even when a drive folder below it is asked for.
TEST_F(FilesHost, CreateFolderPathNeverCreatesAMissingMachineFolder) {
    const std::string missingRoot = Root + "/absent";
    host::SetMachineRoot(missingRoot);
    EXPECT_FALSE(CreateFolderPath("C:\\Alpha"));
    EXPECT_FALSE(std::filesystem::exists(missingRoot));
}

TEST_F(FilesHost, MoveFileOverReplacesAWritableTarget) {
    WriteFile("C:\\app\\new.tmp", "new");
    WriteFile("C:\\app\\file.dll", "old");
    EXPECT_TRUE(MoveFileOver("C:\\app\\new.tmp", "C:\\app\\file.dll"));
    EXPECT_EQ(ReadFile("C:\\app\\file.dll"), "new");
    EXPECT_FALSE(FileExistsAt("C:\\app\\new.tmp"));
    EXPECT_FALSE(MoveFileOver("C:\\app\\new.tmp", "C:\\app\\file.dll"));
}

// A POSIX rename would replace a read-only target, so this refusal, with both files left intact,
// comes from MoveFileOver.
TEST_F(FilesHost, MoveFileOverRefusesAReadOnlyTarget) {
    WriteFile("C:\\app\\new.tmp", "new");
    WriteFile("C:\\app\\file.dll", "old");
    MakeReadOnly("C:\\app\\file.dll");
    EXPECT_FALSE(MoveFileOver("C:\\app\\new.tmp", "C:\\app\\file.dll"));
    EXPECT_EQ(ReadFile("C:\\app\\file.dll"), "old");
    EXPECT_TRUE(FileExistsAt("C:\\app\\new.tmp"));
}

// A file time counts 100 ns ticks between the file-time and Unix epochs: 1706745599 s plus
// 11644473600 s is 13351219199 s, times 10^7 is 133512191990000000, and 123456700 ns adds 1234567
// ticks. A missing file gives nullopt, not zero.
TEST_F(FilesHost, LastWriteTimeIsTheModificationTimeAsAFileTime) {
    WriteFile("C:\\data\\file.txt", "x");
    // 2024-01-31 23:59:59.1234567 UTC.
    const timespec times[2] = {{1706745599, 123456700}, {1706745599, 123456700}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Native("C:\\data\\file.txt").c_str(), times, 0), 0);
    EXPECT_EQ(ReadLastWriteTime("C:\\data\\file.txt"), TFileTime{133512191991234567ULL});
    EXPECT_EQ(ReadLastWriteTime("C:\\data\\missing.txt"), std::nullopt);
}

TEST_F(FilesHost, TimesSetOnAStreamReadBackExactly) {
    const TFileTime written = 133512191991234567ULL;
    // The fixture's root starts empty, so the drive folder must exist before the stream can create
    // its file.
    ASSERT_TRUE(CreateFolderPath("C:\\"));
    {
        TFileStream file("C:\\data.bin", TFileMode::fmCreate);
        file.SetTimes(written, written, written);
    }
    EXPECT_EQ(ReadLastWriteTime("C:\\data.bin"), written);
}

// Entries come sorted by name, folders and files mixed, without . and ..; a missing folder lists
// as empty instead of failing.
TEST_F(FilesHost, ListFolderGivesTheEntriesWithoutDotsInNameOrder) {
    WriteFile("C:\\MT4\\terminal.exe", "x");
    WriteFile("C:\\MT4\\experts\\a.ex4", "x");
    ASSERT_TRUE(CreateFolderPath("C:\\MT4\\config"));

    const auto entries = ListFolder("C:\\MT4");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, "config");
    EXPECT_TRUE(entries[0].IsFolder);
    EXPECT_EQ(entries[1].Name, "experts");
    EXPECT_TRUE(entries[1].IsFolder);
    EXPECT_EQ(entries[2].Name, "terminal.exe");
    EXPECT_FALSE(entries[2].IsFolder);
    EXPECT_TRUE(ListFolder("C:\\missing").empty());
}

} // namespace
} // namespace vq
