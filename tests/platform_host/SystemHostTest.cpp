/*
 * Tests the fixed folders, environment expansion, local clock and own module path that the host
 * system layer reports, and the recording of process starts in processes.log under the machine
 * root.
 */
#include "TempMachine.h"

#include "platform/System.h"

#include <ctime>
#include <gmock/gmock.h>

namespace vq {
namespace {

using SystemHost = TempMachine;

// These need no machine root; only the temp folder ends in a backslash.
TEST(SystemHostFolders, AreThoseOfAFreshWindows) {
    EXPECT_EQ(WindowsDirectory(), "C:\\windows");
    EXPECT_EQ(SystemDirectory(), "C:\\windows\\system32");
    EXPECT_EQ(TempDirectory(), "C:\\users\\user\\Temp\\");
}

// Names match in any case and TEMP expands without the temp folder's trailing backslash. An
// unknown name keeps both its percents and is passed over whole, so SystemDrive% after it stays;
// %%, a lone % and a trailing % are left as written.
TEST(SystemHostEnvironment, ExpandsKnownNamesAndKeepsTheRest) {
    const struct {
        std::string Text;
        std::string Expected;
    } cases[] = {
        {"%SystemRoot%\\Media", "C:\\windows\\Media"},
        {"%systemdrive%\\Program Files", "C:\\Program Files"},
        {"%ProgramFiles%;%TEMP%", "C:\\Program Files;C:\\users\\user\\Temp"},
        {"%USERPROFILE%%windir%", "C:\\users\\userC:\\windows"},
        {"%APPDATA%\\x", "C:\\users\\user\\AppData\\Roaming\\x"},
        {"%NoSuchName%\\x", "%NoSuchName%\\x"},
        {"%NoSuchName%SystemDrive%", "%NoSuchName%SystemDrive%"},
        {"100%Profit", "100%Profit"},
        {"50%% off", "50%% off"},
        {"trailing %", "trailing %"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandEnvironment(c.Text), c.Expected) << c.Text;
}

TEST(SystemHostClock, LocalTimeIsNow) {
    const std::time_t before = std::time(nullptr);
    const TLocalTime now = LocalTimeNow();
    const std::time_t after = std::time(nullptr);

    std::tm fields{};
    fields.tm_year = now.Year - 1900;
    fields.tm_mon = now.Month - 1;
    fields.tm_mday = now.Day;
    fields.tm_hour = now.Hour;
    fields.tm_min = now.Minute;
    fields.tm_sec = now.Second;
    // Lets mktime decide whether daylight saving applies, so the local fields map back to the
    // right time_t, which must lie within the whole-second bounds.
    fields.tm_isdst = -1;
    const std::time_t read = std::mktime(&fields);
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
    EXPECT_GE(now.Millisecond, 0);
    EXPECT_LE(now.Millisecond, 999);
}

TEST(SystemHostModule, IsThisProgram) {
    const std::string path = OwnModulePath();
    EXPECT_TRUE(path.ends_with("/vq_platform_host_tests")) << path;
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

// Each start is a line of command, tab and folder; a newline in the command becomes a space so
// each record stays on one line.
TEST_F(SystemHost, ProcessStartsAreRecordedNotRun) {
    EXPECT_TRUE(
        StartHiddenIdleProcess("\"C:\\users\\user\\Temp\\1.bat\"", "C:\\users\\user\\Temp\\"));
    EXPECT_TRUE(StartHiddenIdleProcess("two\nlines", "C:\\"));
    EXPECT_EQ(ReadFile(MachineFile("processes.log")),
              "\"C:\\users\\user\\Temp\\1.bat\"\tC:\\users\\user\\Temp\\\n"
              "two lines\tC:\\\n");
}

// A missing or an empty machine root makes the start fail.
TEST_F(SystemHost, AProcessCannotStartWithoutAMachine) {
    host::SetMachineRoot(Root + "/absent");
    EXPECT_FALSE(StartHiddenIdleProcess("cmd", "C:\\"));
    host::SetMachineRoot("");
    EXPECT_FALSE(StartHiddenIdleProcess("cmd", "C:\\"));
}

} // namespace
} // namespace vq
