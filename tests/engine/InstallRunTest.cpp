/*
 * Runs whole installs against a machine folder and checks what they leave behind. The cases cover
 * files copied into each target terminal folder, shortcuts, stored file times, the only-if-newer
 * rule, read-only targets, damaged content, and the merge of expert flags into config\experts.ini.
 * Each test builds an installer with Installer, sets TargetFolders and calls Execute. It then
 * inspects the machine files, the recorded Reports and the package's UninstallItems.
 */
#include "MachineFixture.h"

#include "platform/Files.h"
#include "platform/host/ShellLinkFile.h"

#include <sys/stat.h>

namespace vq::test {
namespace {

const std::string TerminalA = "C:\\Program Files\\MetaTrader 4";
const std::string TerminalB = "C:\\Program Files\\Broker MT4";
const std::string StartMenu = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Alpha";

// Only a FileItem entry with exactly this path counts; a folder entry with the same path does not.
bool Recorded(const TVqInstall& package, const std::string& path) {
    for (const TUninstallItem& item : package.UninstallItems)
        if (item.Path == path && item.Tag == FileItem)
            return true;
    return false;
}

// Counts entries of any tag, so a link recorded in two passes gives 2.
int CountRecorded(const TVqInstall& package, const std::string& path) {
    int count = 0;
    for (const TUninstallItem& item : package.UninstallItems)
        count += item.Path == path ? 1 : 0;
    return count;
}

using InstallRun = MachineTest;

TEST_F(InstallRun, TerminalEntriesGoIntoEveryTerminalAndOthersOnce) {
    // A "{metatrader}" entry is placed in each target folder, while an "{app}" entry goes to
    // C:\Program Files\Alpha.
    auto package = Installer(
        {{"{metatrader}\\experts\\A.ex4", Text("expert")}, {"{app}\\Manual.pdf", Text("manual")}});
    package->TargetFolders = {TerminalA, TerminalB};
    package->Execute();

    EXPECT_EQ(ReadMachineFile(TerminalA + "\\experts\\A.ex4"), Text("expert"));
    EXPECT_EQ(ReadMachineFile(TerminalB + "\\experts\\A.ex4"), Text("expert"));
    EXPECT_EQ(ReadMachineFile("C:\\Program Files\\Alpha\\Manual.pdf"), Text("manual"));
    const std::vector<std::string> messages = Messages();
    // The first three reports are the copies. Their order shows that the first terminal's pass
    // copies both entries, and later passes copy only the terminal entries.
    const std::vector<std::string> copies(messages.begin(), messages.begin() + 3);
    EXPECT_EQ(copies, (std::vector<std::string>{
                          "Copying file " + TerminalA + "\\experts\\A.ex4 ...",
                          "Copying file C:\\Program Files\\Alpha\\Manual.pdf ...",
                          "Copying file " + TerminalB + "\\experts\\A.ex4 ...",
                      }));
    // The uninstall record starts with the program folder, followed by the Start Menu folder as a
    // FolderItem.
    EXPECT_EQ(package->UninstallItems.front().Path, "C:\\Program Files\\Alpha");
    EXPECT_EQ(package->UninstallItems[1].Path, StartMenu);
    EXPECT_EQ(package->UninstallItems[1].Tag, FolderItem);
}

TEST_F(InstallRun, ProgressEndsAtExactlyOneHundredAtDone) {
    auto package = Installer({{"{metatrader}\\A.ex4", Text("a")}, {"{app}\\B.txt", Text("b")}},
                             [](TVqInstall& p) {
                                 p.InfoText = "info";
                                 p.LicenseText = "licence";
                                 p.NewsText = "news";
                                 p.Website = "www.example.com";
                                 p.Email = "a@example.com";
                                 p.ExpertSettings = "1";
                             });
    package->TargetFolders = {TerminalA, TerminalB};
    package->Execute();
    EXPECT_EQ(Reports.back().Message, "Done.");
    EXPECT_EQ(Reports.back().Percent, 100);
    // No report, intermediate ones included, may go above 100.
    for (const TReport& report : Reports)
        EXPECT_LE(report.Percent, 100) << report.Message;
    // The steps done equal the steps counted in advance, which is what makes the last report
    // exactly 100.
    EXPECT_EQ(package->StepsDone, package->StepCount);
}

TEST_F(InstallRun, WithoutTerminalsOnlyTheFixedStepsRun) {
    // With no target folder no file entry is copied; only the uninstaller steps and "Done." are
    // reported.
    auto package = Installer({{"{metatrader}\\A.ex4", Text("a")}});
    package->Execute();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Creating unistaller ...",
                                                    "Registering unistaller ...", "Done."}));
    EXPECT_EQ(Reports.back().Percent, 100);
    EXPECT_TRUE(Exists("C:\\Program Files\\Alpha\\Uninstall.exe"));
}

TEST_F(InstallRun, ShortcutIsWrittenInEveryPassAndRecordedEachTime) {
    // The third field of the entry is the shortcut name.
    auto package = Installer({{"{metatrader}\\experts\\A.ex4", Text("x"), "Alpha Expert"}});
    package->TargetFolders = {TerminalA, TerminalB};
    package->Execute();
    const std::string link = StartMenu + "\\Alpha Expert.lnk";
    const TShellLinkFields fields = host::ReadShellLink(Native(link));
    // Each pass rewrites the same .lnk, so the link ends up pointing into the last target,
    // TerminalB. Its working directory is the file's folder with a trailing backslash.
    EXPECT_EQ(fields.Path, TerminalB + "\\experts\\A.ex4");
    EXPECT_EQ(fields.WorkingDirectory, TerminalB + "\\experts\\");
    // Each pass records the link again, so it appears twice.
    EXPECT_EQ(CountRecorded(*package, link), 2);
}

TEST_F(InstallRun, InstalledFilesCarryTheStoredTimes) {
    // The sixth field is LastWriteTime, in FILETIME units of 100 ns.
    auto package =
        Installer({{"{app}\\A.txt", Text("a"), "", false, false, 0x01DA123456789AB0ULL}});
    package->TargetFolders = {TerminalA};
    package->Execute();
    EXPECT_EQ(ReadLastWriteTime("C:\\Program Files\\Alpha\\A.txt"), 0x01DA123456789AB0ULL);
}

TEST_F(InstallRun, TargetPathsClimbingUpStayInsideTheMachineFolder) {
    // Two ".." steps reach C:\, and the extra ones stay there, so the file lands at C:\escape.txt.
    auto package = Installer({{"{metatrader}\\..\\..\\..\\..\\..\\escape.txt", Text("x")}});
    package->TargetFolders = {TerminalA};
    package->Execute();
    EXPECT_EQ(ReadMachineFile("C:\\escape.txt"), Text("x"));
    // Nothing is written next to the machine root in the real temporary folder.
    EXPECT_FALSE(std::filesystem::exists(Root.Path().parent_path() / "escape.txt"));
}

struct TNewerCase {
    const char* Name;
    bool OnlyIfNewer;
    std::int64_t ExistingMinusStored; // in file-time units
    bool Copied;
};

class OnlyIfNewer : public MachineTest, public testing::WithParamInterface<TNewerCase> {};

TEST_P(OnlyIfNewer, ReplacesOnlyAnOlderFile) {
    const TFileTime stored = 0x01DA000000000000ULL;
    const std::string target = TerminalA + "\\A.set";
    WriteMachineFile(target, Text("user's"));
    {
        TFileStream existing(target, TFileMode::fmOpenWrite);
        // All three times of the existing file are set to the stored time plus the offset.
        // 10000000 units are one second.
        const TFileTime time = stored + GetParam().ExistingMinusStored;
        existing.SetTimes(time, time, time);
    }
    auto package = Installer(
        {{"{metatrader}\\A.set", Text("new"), "Preset", GetParam().OnlyIfNewer, false, stored}});
    package->TargetFolders = {TerminalA};
    package->Execute();

    EXPECT_EQ(ReadMachineFile(target), Text(GetParam().Copied ? "new" : "user's"));
    // A skipped file is not recorded for uninstall, so uninstalling leaves the user's copy in
    // place.
    EXPECT_EQ(Recorded(*package, target), GetParam().Copied);
    EXPECT_EQ(Messages().front(),
              GetParam().Copied ? "Copying file " + target + " ..."
                                : "Skipping A.set, found newer version at " + target + " ...");
    EXPECT_TRUE(Recorded(*package, StartMenu + "\\Preset.lnk")) << "the shortcut is made anyway";
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlyIfNewer,
                         testing::Values(TNewerCase{"Older", true, -10000000, true},
                                         TNewerCase{"Equal", true, 0, false},
                                         TNewerCase{"Newer", true, 10000000, false},
                                         TNewerCase{"NotAskedNewer", false, 10000000, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InstallRun, ReadOnlyFileIsLeftWithAWarning) {
    const std::string target = TerminalA + "\\A.ex4";
    WriteMachineFile(target, Text("locked"));
    ::chmod(Native(target).c_str(), 0444);
    auto package = Installer({{"{metatrader}\\A.ex4", Text("new")}});
    package->TargetFolders = {TerminalA};
    package->Execute();

    EXPECT_EQ(ReadMachineFile(target), Text("locked"));
    EXPECT_FALSE(Recorded(*package, target));
    ASSERT_GE(Reports.size(), 2u);
    EXPECT_EQ(Reports[0].Message, "Copying file " + target + " ...");
    EXPECT_EQ(Reports[1].Message, "WARNING: Unable to overwrite " + target + " ...");
    EXPECT_EQ(Reports[1].Percent, Reports[0].Percent) << "a warning counts no step";
    // No file named after the target plus .vqpart remains after the failed copy.
    EXPECT_FALSE(Exists(target + ".vqpart"));
}

TEST_F(InstallRun, DamagedContentNeverTruncatesTheUsersFile) {
    const std::string target = TerminalA + "\\A.ex4";
    WriteMachineFile(target, Text("the user's own file"));
    auto package = Installer({{"{metatrader}\\A.ex4", TBytes(100, 1)}});
    package->Files[0]->Size += 64; // reaches past the end of the installer
    package->TargetFolders = {TerminalA};
    // The entry's content reaches past the end of the installer, so reading it throws EInvalidData
    // out of Execute.
    EXPECT_THROW(package->Execute(), EInvalidData);
    // After the throw the user's file keeps its bytes, and no uninstaller was written, so the run
    // stopped before the uninstaller steps.
    EXPECT_EQ(ReadMachineFile(target), Text("the user's own file"));
    EXPECT_FALSE(Exists(target + ".vqpart"));
    EXPECT_FALSE(Exists("C:\\Program Files\\Alpha\\Uninstall.exe"));
}

struct TExpertCase {
    const char* Name;
    std::size_t ExistingSize; // 0: no file
    std::string Settings;
};

class ExpertSettings : public MachineTest, public testing::WithParamInterface<TExpertCase> {};

TEST_P(ExpertSettings, MergesTheFlagsIntoA292ByteRecord) {
    const std::string file = TerminalA + "\\config\\experts.ini";
    // Existing bytes run 0x40 to 0x46 (0x40 + i mod 7), so none can be mistaken for a written 0 or
    // 1.
    TBytes existing(GetParam().ExistingSize);
    for (std::size_t i = 0; i < existing.size(); ++i)
        existing[i] = static_cast<std::uint8_t>(0x40 + i % 7);
    if (!existing.empty())
        WriteMachineFile(file, existing);
    auto package = Installer({}, [](TVqInstall& p) { p.ExpertSettings = GetParam().Settings; });
    package->TargetFolders = {TerminalA};
    package->Execute();

    // The record is always 292 bytes. It starts as 0x90 0x01 followed by zeros; existing bytes
    // then replace its start, and a longer file is cut to 292.
    TBytes expected(292, 0);
    expected[0] = 0x90;
    expected[1] = 0x01;
    std::copy_n(existing.begin(), std::min<std::size_t>(existing.size(), 292), expected.begin());
    // Settings character i sets the byte at offsets[i]: '1' writes 1, a space keeps the byte, and
    // any other character writes 0. Characters after the eighth are ignored. For example, "1 0"
    // sets byte 4 to 1, keeps byte 8 and sets byte 12 to 0.
    const std::size_t offsets[8] = {4, 8, 12, 36, 40, 20, 24, 28};
    for (std::size_t i = 0; i < GetParam().Settings.size() && i < 8; ++i)
        if (GetParam().Settings[i] != ' ')
            expected[offsets[i]] = GetParam().Settings[i] == '1' ? 1 : 0;
    EXPECT_EQ(ReadMachineFile(file), expected);
    EXPECT_EQ(Messages().front(), "Overriding MetaTrader settings in " + TerminalA + " ...");
}

// Missing starts from the default record. Short keeps its ten bytes, followed by zeros. Exact
// keeps every byte except the flags. Longer is cut to 292 bytes. "0 1 0 1 x" has nine characters,
// so the x is ignored.
INSTANTIATE_TEST_SUITE_P(Cases, ExpertSettings,
                         testing::Values(TExpertCase{"Missing", 0, "1 0"},
                                         TExpertCase{"Short", 10, "11111111"},
                                         TExpertCase{"Exact", 292, "0 1 0 1 x"},
                                         TExpertCase{"Longer", 400, "10"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InstallRun, ThreeCharacterSettingsSetClearAndKeep) {
    const std::string file = TerminalA + "\\config\\experts.ini";
    // Every byte starts at 7, so any byte the merge touches shows up.
    TBytes existing(292, 7);
    WriteMachineFile(file, existing);
    auto package = Installer({}, [](TVqInstall& p) { p.ExpertSettings = "1 0"; });
    package->TargetFolders = {TerminalA};
    package->Execute();
    const TBytes record = ReadMachineFile(file);
    EXPECT_EQ(record[4], 1);
    EXPECT_EQ(record[8], 7);
    EXPECT_EQ(record[12], 0);
    // Byte 291 is the last byte of the record. Bytes 0 and 1 keep their 7 because an existing
    // file's bytes replace the 0x90 0x01 start.
    for (std::size_t kept : {0u, 1u, 20u, 24u, 28u, 36u, 40u, 291u})
        EXPECT_EQ(record[kept], 7) << kept;
}

} // namespace
} // namespace vq::test
