/*
 * Tests the uninstaller's self-removal: the batch script name built from a local time, the script
 * text, and DeleteSelf running on the host platform. The host platform maps Windows paths below a
 * machine root folder. It records started processes in processes.log instead of running them, so
 * the tests read back both the written script and the log.
 */
#include "app/SelfRemoval.h"

#include "platform/Files.h"
#include "platform/Streams.h"
#include "platform/host/MachineRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vq {
namespace {

struct TNameCase {
    TLocalTime Time;
    const char* Expected;
};

// Lets gtest show each case by its expected name.
void PrintTo(const TNameCase& c, std::ostream* os) {
    *os << c.Expected;
}

class SelfRemovalScriptName : public testing::TestWithParam<TNameCase> {};

// Each field is zero-padded: four digits for the year, two each for month to second, and three for
// milliseconds, then ".bat". For example, 2007-3-4 5:06:07.008 gives 20070304050607008.bat.
TEST_P(SelfRemovalScriptName, IsSeventeenDigitsOfTheTime) {
    EXPECT_EQ(vq::SelfRemovalScriptName(GetParam().Time), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Times, SelfRemovalScriptName,
    testing::Values(TNameCase{{2024, 1, 31, 23, 59, 59, 123}, "20240131235959123.bat"},
                    TNameCase{{2007, 3, 4, 5, 6, 7, 8}, "20070304050607008.bat"},
                    TNameCase{{2025, 12, 1, 0, 0, 0, 0}, "20251201000000000.bat"},
                    TNameCase{{2025, 10, 10, 10, 10, 10, 90}, "20251010101010090.bat"}));

TEST(SelfRemovalScript, RemovesFileThenFolderThenItself) {
    // The script repeats del until the file no longer exists. It then removes the folder holding
    // the file (the path up to its last backslash) and finally deletes the script itself. Every
    // line ends in CR LF.
    EXPECT_EQ(SelfRemovalScript("C:\\Program Files\\Alpha\\Uninstall.exe",
                                "C:\\users\\user\\Temp\\20240131235959123.bat", true),
              ":repeat\r\n"
              "del \"C:\\Program Files\\Alpha\\Uninstall.exe\"\r\n"
              "if exist \"C:\\Program Files\\Alpha\\Uninstall.exe\" goto repeat\r\n"
              "rmdir \"C:\\Program Files\\Alpha\\\"\r\n"
              "del \"C:\\users\\user\\Temp\\20240131235959123.bat\"\r\n");
}

TEST(SelfRemovalScript, LeavesTheFolderAloneWhenNotAsked) {
    // With false the rmdir line is left out and nothing else changes.
    EXPECT_EQ(SelfRemovalScript("C:\\Program Files\\Alpha\\Uninstall.exe", "C:\\T\\1.bat", false),
              ":repeat\r\n"
              "del \"C:\\Program Files\\Alpha\\Uninstall.exe\"\r\n"
              "if exist \"C:\\Program Files\\Alpha\\Uninstall.exe\" goto repeat\r\n"
              "del \"C:\\T\\1.bat\"\r\n");
}

// A single "%" in a batch file starts a variable reference; each path must keep its own.
TEST(SelfRemovalScript, DoublesEveryPercentSignOfEachPath) {
    // "100%Profit" becomes "100%%Profit". The rmdir folder is taken from the file path, so it
    // carries the doubled signs too.
    EXPECT_EQ(SelfRemovalScript("C:\\100%Profit\\a%b%\\Uninstall.exe", "C:\\T%\\1.bat", true),
              ":repeat\r\n"
              "del \"C:\\100%%Profit\\a%%b%%\\Uninstall.exe\"\r\n"
              "if exist \"C:\\100%%Profit\\a%%b%%\\Uninstall.exe\" goto repeat\r\n"
              "rmdir \"C:\\100%%Profit\\a%%b%%\\\"\r\n"
              "del \"C:\\T%%\\1.bat\"\r\n");
}

// DeleteSelf over the host platform, which records the process start instead of running it.
class DeleteSelfOnHost : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs a writable pattern, hence the char array. Each test gets its own machine
        // root.
        char pattern[] = "/tmp/vq_app_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FRoot = pattern;
        host::SetMachineRoot(FRoot);
    }
    void TearDown() override {
        // The root is cleared before the folder is removed, so no later code keeps mapping paths
        // into a deleted folder.
        host::SetMachineRoot("");
        std::filesystem::remove_all(FRoot);
    }

    std::string ReadHostFile(const std::string& relative) const {
        // relative is a host path below the root, such as drive_c/... for C:.
        std::ifstream file(FRoot + "/" + relative, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string FRoot;
};

TEST_F(DeleteSelfOnHost, WritesTheScriptIntoTheTempFolderAndStartsIt) {
    const std::string temp = "C:\\users\\user\\Temp\\";
    // The temporary folder must exist before DeleteSelf runs, because the script is written inside
    // it.
    ASSERT_TRUE(CreateFolderPath(temp));
    ASSERT_TRUE(DeleteSelf("C:\\Program Files\\Alpha\\Uninstall.exe", true));

    const auto entries = ListFolder(temp);
    ASSERT_EQ(entries.size(), 1u);
    const std::string script = temp + entries[0].Name;
    // 17 digits plus ".bat" make 21 characters.
    EXPECT_EQ(entries[0].Name.size(), 21u);
    EXPECT_EQ(ReadHostFile("drive_c/users/user/Temp/" + entries[0].Name),
              SelfRemovalScript("C:\\Program Files\\Alpha\\Uninstall.exe", script, true));
    // The log line is the quoted script path, a tab, then the working folder, which here is the
    // temporary folder.
    EXPECT_EQ(ReadHostFile("processes.log"), "\"" + script + "\"\t" + temp + "\n");
}

TEST_F(DeleteSelfOnHost, GivesFalseWhenTheScriptCannotBeWritten) {
    // No temporary folder exists in this machine, so the script file cannot be created.
    EXPECT_FALSE(DeleteSelf("C:\\Program Files\\Alpha\\Uninstall.exe", true));
    // An empty log shows that no process was started after the failed write.
    EXPECT_EQ(ReadHostFile("processes.log"), "");
}

} // namespace
} // namespace vq
