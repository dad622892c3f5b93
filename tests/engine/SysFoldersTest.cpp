/*
 * These tests check that GetSystemFolder reads each system folder from the machine registry that
 * MachineTest sets up. They cover which hive each folder comes from, the optional trailing
 * delimiter, expansion of percent references and the boot-directory fallback. They also check that
 * TVqInstall builds its folder-constant table from those folders and replaces constants without
 * regard to case, and that FindTerminalFolders picks out terminal folders under Program Files.
 * Each test first edits the registry or the file system through the fixture, then calls the code
 * under test.
 */
#include "MachineFixture.h"

#include "engine/MetaTraderFolders.h"
#include "engine/SysFolders.h"
#include "platform/Registry.h"
#include "platform/host/MachineRegistry.h"

namespace vq::test {
namespace {

const std::string CurrentVersion = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const std::string ShellFolders = CurrentVersion + "\\Explorer\\Shell Folders";

// Loads the machine registry file, erases every value under the key whose name matches, and saves
// the file back, so later reads find the value absent rather than empty.
void RemoveValue(THive hive, const std::string& key, const std::string& name) {
    host::TRegFile registry = host::LoadMachineRegistry();
    auto& values = registry.AddKey(host::HiveKeyPath(hive, key)).Values;
    std::erase_if(values, [&](const host::TRegValue& v) { return v.Name == name; });
    host::SaveMachineRegistry(registry);
}

using SystemFolders = MachineTest;

TEST_F(SystemFolders, EveryMemberAnswersFromItsSource) {
    const std::vector<std::pair<TSystemFolder, std::string>> expected = {
        {sfDesktop, "C:\\users\\user\\Desktop"},
        {sfPersonal, "C:\\users\\user\\Documents"},
        {sfWindows, "C:\\windows"},
        {sfSystem, "C:\\windows\\system32"},
        {sfTemp, "C:\\users\\user\\Temp\\"},
        {sfSystemDrive, "C:"},
        {sfBootDir, "C:"},
        {sfProgramFiles, "C:\\Program Files"},
        {sfCommonPrograms, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
    };
    for (const auto& [folder, path] : expected)
        EXPECT_EQ(GetSystemFolder(folder, false), path) << folder;
    // Walks every enumerator from 0 to SystemFolderCount - 1, including folders missing from the
    // table above, and requires each result to be non-empty and to end in a backslash.
    for (int folder = 0; folder < SystemFolderCount; ++folder) {
        const std::string withDelimiter = GetSystemFolder(static_cast<TSystemFolder>(folder), true);
        ASSERT_FALSE(withDelimiter.empty());
        EXPECT_EQ(withDelimiter.back(), '\\') << folder;
    }
}

// Decoy values go into the opposite hive, and the results stay unchanged, so Common Programs must
// come from HKLM and Desktop from HKCU; each key object is closed by its braces before the reads.
TEST_F(SystemFolders, CommonAndUserFoldersComeFromTheirHives) {
    { TRegistryKey(THive::HKCU, ShellFolders).WriteString("Common Programs", "wrong hive"); }
    { TRegistryKey(THive::HKLM, ShellFolders).WriteString("Desktop", "wrong hive"); }
    EXPECT_EQ(GetSystemFolder(sfCommonPrograms, false),
              "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
    EXPECT_EQ(GetSystemFolder(sfDesktop, false), "C:\\users\\user\\Desktop");
}

// A removed Desktop value reads as empty text, or as a lone backslash with the delimiter. A
// removed BootDir still falls back to "C:".
TEST_F(SystemFolders, MissingValuesGiveEmptyTextOrTheBootFallback) {
    RemoveValue(THive::HKCU, ShellFolders, "Desktop");
    RemoveValue(THive::HKLM, CurrentVersion + "\\Setup", "BootDir");
    EXPECT_EQ(GetSystemFolder(sfDesktop, false), "");
    EXPECT_EQ(GetSystemFolder(sfDesktop, true), "\\");
    EXPECT_EQ(GetSystemFolder(sfBootDir, false), "C:");

    TFolderConstants constants;
    TVqInstall package;
    package.BuildFolderConstants(constants);
    // {desktop} expands to the empty text, so "{desktop}\\Chart.lnk" becomes "\\Chart.lnk".
    EXPECT_EQ(TVqInstall::ExpandFolderConstants("{desktop}\\Chart.lnk", constants), "\\Chart.lnk");
}

TEST_F(SystemFolders, BootFolderLosesOneTrailingBackslash) {
    { TRegistryKey(THive::HKLM, CurrentVersion + "\\Setup").WriteString("BootDir", "D:\\"); }
    // "D:\\" loses its single trailing backslash and gives "D:".
    EXPECT_EQ(GetSystemFolder(sfBootDir, false), "D:");
}

TEST_F(SystemFolders, CurrentVersionPathsAreExpandedOnlyWhenTheyHoldAPercentSign) {
    {
        TRegistryKey key(THive::HKLM, CurrentVersion);
        key.WriteString("ProgramFilesDir", "%SystemDrive%\\Program Files");
        key.WriteString("CommonFilesDir", "D:\\Common");
    }
    // "%SystemDrive%\\Program Files" holds a percent sign and is expanded with SystemDrive as C:,
    // while "D:\\Common" has none and is returned unchanged.
    EXPECT_EQ(GetSystemFolder(sfProgramFiles, false), "C:\\Program Files");
    EXPECT_EQ(GetSystemFolder(sfCommonFiles, false), "D:\\Common");
}

TEST_F(SystemFolders, ANonStringValueRaises) {
    host::TRegFile registry = host::LoadMachineRegistry();
    registry.SetValue(host::HiveKeyPath(THive::HKCU, ShellFolders),
                      {"Desktop", host::TRegValueType::rvOther, "dword:00000001"});
    host::SaveMachineRegistry(registry);
    // A value stored with type rvOther is not a string, so reading it throws ERegistryException
    // instead of returning text.
    EXPECT_THROW(GetSystemFolder(sfDesktop, false), ERegistryException);
}

using FolderConstants = MachineTest;

TEST_F(FolderConstants, BuildsSixEntriesAndReplacesWithoutRegardToCase) {
    TVqInstall package;
    package.ProgramName = "Alpha";
    TFolderConstants constants = {{"{old}", "x"}, {"{older}", "y"}};
    package.BuildFolderConstants(constants);
    // The two entries placed in the table beforehand are gone, since the built table holds exactly
    // six entries, with {app} first.
    ASSERT_EQ(constants.size(), 6u);
    EXPECT_EQ(constants[0].Name, "{app}");
    EXPECT_EQ(constants[0].Value, "C:\\Program Files\\Alpha");

    EXPECT_EQ(TVqInstall::ExpandFolderConstants("{APP}\\Readme.txt", constants),
              "C:\\Program Files\\Alpha\\Readme.txt");
    EXPECT_EQ(TVqInstall::ExpandFolderConstants("{windir}\\a;{WinDir}\\b", constants),
              "C:\\windows\\a;C:\\windows\\b");
    // {metatrader} is not one of the six names, so it stays in the text as written.
    EXPECT_EQ(TVqInstall::ExpandFolderConstants("{metatrader}\\A.ex4", constants),
              "{metatrader}\\A.ex4");
    EXPECT_EQ(TVqInstall::ExpandFolderConstants("{unknown}\\{bootdir}\\x", constants),
              "{unknown}\\C:\\x");
}

TEST_F(FolderConstants, InsertedTextIsNotSearchedAgainForTheSameName) {
    const TFolderConstants constants = {{"{a}", "{a}{a}"}, {"{b}", "[{a}]"}};
    // Constants are applied in table order, and inserted text is not searched again. {a} first
    // gives "{a}{a}-{b}", then {b} gives "{a}{a}-[{a}]", and the {a} inside that insertion is left
    // alone because {a} was already handled.
    EXPECT_EQ(TVqInstall::ExpandFolderConstants("{a}-{b}", constants), "{a}{a}-[{a}]");
}

using TerminalDiscovery = MachineTest;

// The test expects only Broker A and Broker B. Deep\bin is one level too deep, the root
// terminal.exe is not inside a subfolder, and Fake\terminal.exe is a directory rather than a file.
TEST_F(TerminalDiscovery, FindsSubfoldersHoldingTerminalExeOnly) {
    WriteMachineFile("C:\\Program Files\\Broker A\\terminal.exe", Text("mt4"));
    WriteMachineFile("C:\\Program Files\\Broker B\\terminal.exe", Text("mt4"));
    WriteMachineFile("C:\\Program Files\\Deep\\bin\\terminal.exe", Text("mt4"));
    WriteMachineFile("C:\\Program Files\\terminal.exe", Text("a file, not a folder"));
    std::filesystem::create_directories(Native("C:\\Program Files\\Fake\\terminal.exe"));
    EXPECT_EQ(FindTerminalFolders(), (std::vector<std::string>{"C:\\Program Files\\Broker A",
                                                               "C:\\Program Files\\Broker B"}));
    // The default is Program Files\MetaTrader 4 even though that folder does not exist here.
    EXPECT_EQ(DefaultTerminalFolder(), "C:\\Program Files\\MetaTrader 4");
}

} // namespace
} // namespace vq::test
