/*
 * These tests run TVqUninstall on the record that a TVqInstall run left beside Uninstall.exe. They
 * check that it deletes the installed files in every target folder, removes the emptied start-menu
 * folder and the uninstall key together with its subkeys, and reports progress ending at "Done."
 * with 100. Missing or repeated files produce warnings, and the run carries on. The fixture's
 * Installer and Uninstaller helpers, and the hand-wired OnProgress in the last test, append each
 * report to Reports.
 */
#include "MachineFixture.h"

#include "platform/Registry.h"

namespace vq::test {
namespace {

const std::string ProgramFolder = "C:\\Program Files\\Alpha";
const std::string StartMenu = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Alpha";
const std::string Terminal = "C:\\Program Files\\MetaTrader 4";
const std::string UninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Alpha";

class UninstallRun : public MachineTest {
protected:
    // Installs a package with a terminal file, a shortcut made in two passes and a licence.
    std::unique_ptr<TVqUninstall> InstallAndLoadUninstaller() {
        auto package = Installer({{"{metatrader}\\experts\\A.ex4", Text("a"), "Alpha"}},
                                 [](TVqInstall& p) { p.LicenseText = "licence"; });
        package->TargetFolders = {Terminal, Terminal + " B"};
        package->Execute();
        // Clearing the install's reports leaves Reports holding only the uninstall run, so the
        // index checks below count from its start.
        Reports.clear();
        return Uninstaller(ProgramFolder + "\\Uninstall.exe");
    }
};

TEST_F(UninstallRun, RemovesWhatTheInstallMadeAndEndsAtOneHundred) {
    auto record = InstallAndLoadUninstaller();
    { TRegistryKey(THive::HKLM, UninstallKey + "\\Sub").WriteString("x", "y"); }
    record->Execute();

    EXPECT_FALSE(Exists(Terminal + "\\experts\\A.ex4"));
    EXPECT_FALSE(Exists(Terminal + " B\\experts\\A.ex4"));
    // Only the installed file goes; the experts folder along the target path is kept.
    EXPECT_TRUE(Exists(Terminal + "\\experts")) << "folders along target paths stay";
    EXPECT_FALSE(Exists(StartMenu)) << "the emptied start-menu folder goes";
    EXPECT_TRUE(Exists(ProgramFolder + "\\Uninstall.exe")) << "left to the self-removal";
    EXPECT_EQ(ReadRegistryString(THive::HKLM, UninstallKey, "DisplayName", false), std::nullopt);
    // The subkey written just before the run is removed along with its parent key.
    EXPECT_EQ(ReadRegistryString(THive::HKLM, UninstallKey + "\\Sub", "x", false), std::nullopt);

    EXPECT_EQ(Reports.back().Message, "Done.");
    EXPECT_EQ(Reports.back().Percent, 100);
    // Unregistering is the last step before "Done.".
    EXPECT_EQ(Reports[Reports.size() - 2].Message, "Unregistering uninstaller ...");
}

TEST_F(UninstallRun, MissingAndDuplicatedFilesGiveWarningsAndTheRunGoesOn) {
    auto record = InstallAndLoadUninstaller();
    RemoveFile(Terminal + "\\experts\\A.ex4");
    record->Execute();

    const std::string shortcut = StartMenu + "\\Alpha.lnk";
    std::vector<std::string> messages = Messages();
    const auto at = [&](const std::string& message) {
        return std::find(messages.begin(), messages.end(), message) - messages.begin();
    };
    const std::string missing = Terminal + "\\experts\\A.ex4";
    // The warning comes directly after the delete message for the same file: its index is the
    // delete message's index plus one.
    EXPECT_EQ(at("WARNING: Unable to delete file " + missing + " ..."),
              at("Delete file " + missing + " ...") + 1);
    // The shortcut is recorded twice. The first deletion succeeds, and only the second one warns.
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "WARNING: Unable to delete file " + shortcut + " ..."),
              1)
        << "the shortcut stands twice: the second deletion warns";
    EXPECT_EQ(messages.back(), "Done.");
}

TEST_F(UninstallRun, AStartMenuFolderHoldingAUserFileStays) {
    auto record = InstallAndLoadUninstaller();
    WriteMachineFile(StartMenu + "\\notes.txt", Text("mine"));
    record->Execute();
    EXPECT_TRUE(Exists(StartMenu + "\\notes.txt"));
    const auto messages = Messages();
    // The removal attempt is still reported even though the user's file keeps the folder in place.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Remove folder " + StartMenu + " ..."),
              messages.end());
}

TEST_F(UninstallRun, AnEmptyRecordOnlyUnregistersNothing) {
    { TRegistryKey(THive::HKLM, UninstallKey).WriteString("DisplayName", "Alpha"); }
    // With an empty record there is nothing to delete, so only the unregistering step at 50 and
    // "Done." at 100 are reported. The DisplayName written beforehand survives.
    TVqUninstall record;
    record.Clear();
    // The record is built by hand rather than through the fixture's Uninstaller, so progress has
    // to be wired to Reports here.
    record.OnProgress = [this](TVqData&, const std::string& message, std::int32_t percent) {
        Reports.push_back({message, percent});
    };
    record.Execute();
    ASSERT_EQ(Reports.size(), 2u);
    EXPECT_EQ(Reports[0].Message, "Unregistering uninstaller ...");
    EXPECT_EQ(Reports[0].Percent, 50);
    EXPECT_EQ(Reports[1].Message, "Done.");
    EXPECT_EQ(Reports[1].Percent, 100);
    EXPECT_EQ(ReadRegistryString(THive::HKLM, UninstallKey, "DisplayName", false), "Alpha");
}

} // namespace
} // namespace vq::test
