/*
 * Checks DeleteSelf, which starts a batch script that deletes a program file, optionally its
 * folder, and then the script itself. Each case builds a folder with a stub Uninstall.exe under a
 * TTempFolder and notes which .bat files the temporary folder already holds. It then calls
 * DeleteSelf and polls with Eventually until the file is gone and no new script remains, before
 * checking the folder.
 */
#include "TempFolder.h"

#include "app/SelfRemoval.h"
#include "platform/Files.h"
#include "platform/Streams.h"
#include "platform/System.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

namespace vq {
namespace {

using namespace std::chrono_literals;

std::set<std::string> ScriptsInTemp() {
    std::set<std::string> scripts;
    for (const TFolderEntry& entry : ListFolder(TempDirectory())) {
        // Keeps names that end exactly in .bat and are longer than the suffix itself.
        if (entry.Name.size() > 4 && entry.Name.substr(entry.Name.size() - 4) == ".bat")
            scripts.insert(entry.Name);
    }
    return scripts;
}

// The script runs on its own at idle priority; give it up to ten seconds.
bool Eventually(const std::function<bool()>& condition) {
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
        if (condition())
            return true;
    }
    // One last check after the deadline, so a condition met during the final sleep still counts.
    return condition();
}

// One case: the folder name, whether DeleteSelf is asked to remove the folder, whether an extra
// file shares it, and whether the folder is expected to vanish.
struct TRemovalCase {
    const char* Name;
    const char* Folder;
    bool RemoveFolder;
    bool OtherFileInFolder;
    bool FolderGoes;
};

void PrintTo(const TRemovalCase& c, std::ostream* os) {
    *os << c.Name;
}

class DeleteSelfWin32 : public testing::TestWithParam<TRemovalCase> {
protected:
    test::TTempFolder FParent;
};

TEST_P(DeleteSelfWin32, TheScriptDeletesFileFolderAndItself) {
    const TRemovalCase& c = GetParam();
    const std::string folder = FParent / c.Folder;
    const std::string program = folder + "\\Uninstall.exe";
    ASSERT_TRUE(CreateFolderPath(folder));
    TFileStream(program, TFileMode::fmCreate).WriteBuffer("MZ", 2);
    if (c.OtherFileInFolder)
        TFileStream(folder + "\\Other.txt", TFileMode::fmCreate).WriteBuffer("x", 1);
    const std::set<std::string> scriptsBefore = ScriptsInTemp();

    ASSERT_TRUE(DeleteSelf(program, c.RemoveFolder));

    EXPECT_TRUE(Eventually([&] { return !FileExistsAt(program); }));
    // Other cases may run at the same time; only a script that was not there before counts.
    EXPECT_TRUE(Eventually([&] {
        const std::set<std::string> now = ScriptsInTemp();
        // True once every script present now was already present before. The case's own script is
        // then gone, even if other cases' scripts vanished meanwhile.
        return std::includes(scriptsBefore.begin(), scriptsBefore.end(), now.begin(), now.end());
    })) << "the script did not delete itself";
    // Checked after the script has gone, so its work is finished. The folder goes only when
    // removal was asked for and the folder was left empty.
    EXPECT_EQ(FolderExistsAt(folder), !c.FolderGoes);
    EXPECT_EQ(FileExistsAt(folder + "\\Other.txt"), c.OtherFileInFolder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteSelfWin32,
    testing::Values(TRemovalCase{"FolderOfItsOwn", "Alpha", true, false, true},
                    TRemovalCase{"PercentInFolderName", "100%Profit", true, false, true},
                    TRemovalCase{"FolderKeptWhenNotAsked", "Beta", false, false, false},
                    TRemovalCase{"FolderWithOtherFilesKept", "Gamma", true, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// While the uninstaller runs its file cannot be deleted; the script keeps trying until it can.
TEST(DeleteSelfWin32Locked, TheScriptWaitsForTheFileToBeReleased) {
    const test::TTempFolder parent;
    const std::string folder = parent / "Locked";
    const std::string program = folder + "\\Uninstall.exe";
    ASSERT_TRUE(CreateFolderPath(folder));
    TFileStream(program, TFileMode::fmCreate).WriteBuffer("MZ", 2);
    // Sharing read but not delete keeps the file from being deleted while this handle stays open.
    HANDLE running = CreateFileA(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(running, INVALID_HANDLE_VALUE);

    ASSERT_TRUE(DeleteSelf(program, true));
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(FileExistsAt(program)) << "deleted while still open";
    CloseHandle(running);

    EXPECT_TRUE(Eventually([&] { return !FolderExistsAt(folder); }));
}

} // namespace
} // namespace vq
