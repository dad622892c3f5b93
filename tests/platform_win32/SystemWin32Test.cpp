/*
 * Checks the platform's system queries against the live machine: the Windows, system and temp
 * folders, environment expansion, the program's own module path, local time, and starting a hidden
 * idle process. TScopedVariable changes environment variables for one test only. Upper lets paths
 * be compared without regard to case.
 */
#include "TempFolder.h"

#include "platform/Files.h"
#include "platform/System.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace vq {
namespace {

// Sets an environment variable for one test and puts the old value back.
class TScopedVariable {
public:
    TScopedVariable(const char* name, const std::string& value) : FName(name) {
        // 32768 is enough for any environment value. GetEnvironmentVariableA returns the length
        // without the terminator, 0 when the variable is absent, or the needed size when the
        // buffer is too small.
        char buffer[32768];
        const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof(buffer));
        if (length > 0 && length < sizeof(buffer))
            FOld = std::string(buffer, length);
        SetEnvironmentVariableA(name, value.c_str());
    }
    // With no saved value the variable is removed, since a null value deletes it.
    ~TScopedVariable() { SetEnvironmentVariableA(FName, FOld ? FOld->c_str() : nullptr); }
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    // Points at the caller's name, which must outlive this object; string literals do.
    const char* FName;
    std::optional<std::string> FOld;
};

std::string Upper(std::string text) {
    CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

TEST(SystemWin32, FoldersOfTheMachine) {
    const std::string windows = WindowsDirectory();
    EXPECT_EQ(Upper(windows), "C:\\WINDOWS");
    EXPECT_EQ(Upper(SystemDirectory()), Upper(windows) + "\\SYSTEM32");
    const std::string temp = TempDirectory();
    ASSERT_FALSE(temp.empty());
    // The trailing backslash lets callers append a name directly, as TTempFolder does.
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_TRUE(FolderExistsAt(temp));
}

TEST(SystemWin32, ATempFolderTooLongForItsBufferGivesEmptyText) {
    const TScopedVariable tmp("TMP", "C:\\" + std::string(300, 't'));
    // Both names are set since either may be consulted; 303 characters overflow the buffer.
    const TScopedVariable temp("TEMP", "C:\\" + std::string(300, 't'));
    EXPECT_EQ(TempDirectory(), "");
}

TEST(SystemWin32, ExpandEnvironmentReplacesKnownNames) {
    const TScopedVariable variable("VQ_TEST_FOLDER", "D:\\Data");
    EXPECT_EQ(ExpandEnvironment("%VQ_TEST_FOLDER%\\x;%VQ_TEST_FOLDER%"), "D:\\Data\\x;D:\\Data");
    EXPECT_EQ(Upper(ExpandEnvironment("%SystemRoot%\\Media")),
              Upper(WindowsDirectory()) + "\\MEDIA");
    EXPECT_EQ(ExpandEnvironment("%VQ_NO_SUCH_NAME%\\y"), "%VQ_NO_SUCH_NAME%\\y");
    EXPECT_EQ(ExpandEnvironment(""), "");
}

TEST(SystemWin32, AnExpansionBeyondTheBufferGivesEmptyText) {
    const TScopedVariable fits("VQ_TEST_LONG", std::string(259, 'a'));
    EXPECT_EQ(ExpandEnvironment("%VQ_TEST_LONG%"), std::string(259, 'a'));
    // 259 characters come back whole while 260 give empty text, so the limit lies between them.
    EXPECT_EQ(ExpandEnvironment("%VQ_TEST_LONG%b"), "");
}

TEST(SystemWin32, OwnModulePathNamesThisProgram) {
    const std::string path = OwnModulePath();
    EXPECT_TRUE(FileExistsAt(path)) << path;
    EXPECT_NE(Upper(path).find("VQ_PLATFORM_WIN32_TESTS.EXE"), std::string::npos) << path;
}

TEST(SystemWin32, LocalTimeIsTheSystemsLocalTime) {
    SYSTEMTIME before{};
    GetLocalTime(&before);
    const TLocalTime now = LocalTimeNow();
    EXPECT_EQ(now.Year, before.wYear);
    EXPECT_EQ(now.Month, before.wMonth);
    EXPECT_EQ(now.Day, before.wDay);
    const int beforeMs =
        ((before.wHour * 60 + before.wMinute) * 60 + before.wSecond) * 1000 + before.wMilliseconds;
    // Both times become milliseconds since midnight; for example, 10:15:30.250 gives 36930250. The
    // second reading must be no earlier than the first and less than 2 s later.
    const int nowMs = ((now.Hour * 60 + now.Minute) * 60 + now.Second) * 1000 + now.Millisecond;
    EXPECT_GE(nowMs, beforeMs);
    EXPECT_LT(nowMs - beforeMs, 2000);
}

bool WaitForFile(const std::string& path) {
    // Up to 100 waits of 100 ms, about ten seconds, then one final look.
    for (int i = 0; i < 100 && !FileExistsAt(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return FileExistsAt(path);
}

TEST(SystemWin32, StartHiddenIdleProcessRunsInTheWorkingFolder) {
    const test::TTempFolder folder;
    // The redirect writes made.txt relative to the process's working folder, so finding it there
    // proves that folder was used.
    ASSERT_TRUE(StartHiddenIdleProcess("cmd /c echo started> made.txt", folder.Path()));
    EXPECT_TRUE(WaitForFile(folder / "made.txt"));
}

TEST(SystemWin32, StartHiddenIdleProcessFailsForAMissingProgram) {
    EXPECT_FALSE(StartHiddenIdleProcess("\"C:\\no such folder\\nothing.exe\"", ""));
}

} // namespace
} // namespace vq
