/*
 * Tests the registry calls against a machine whose registry lives in registry.reg under the
 * machine root, a REGEDIT4 text. A fresh machine answers with the folder values of a new Windows
 * install, and the fixture reads the file directly to check what reads and writes left there.
 * Reads may create keys on request, writes go through TRegistryKey, and failures show up as
 * ERegistryException or as an unchanged file.
 */
#include "TempMachine.h"

#include "platform/Errors.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "platform/host/MachineRegistry.h"

#include <gmock/gmock.h>

namespace vq {
namespace {

using ::testing::HasSubstr;
using ::testing::Optional;

const std::string CurrentVersion = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const std::string ShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const std::string Uninstall = CurrentVersion + "\\Uninstall";

// Helpers reach registry.reg by host path, bypassing the drive mapping and the registry API.
class RegistryHost : public TempMachine {
protected:
    std::string RegistryText() const { return ReadFile(MachineFile("registry.reg")); }
    void WriteRegistry(const std::string& text) const {
        WriteFile(MachineFile("registry.reg"), text);
    }
    // Parses the file afresh on each call, with HiveKeyPath turning hive and key into the full
    // section path.
    bool KeyExists(THive hive, const std::string& key) const {
        return host::TRegFile::Parse(RegistryText()).KeyExists(host::HiveKeyPath(hive, key));
    }
};

// No value is written first, so every expected value must come from the fresh machine's defaults.
TEST_F(RegistryHost, AFreshMachineHasTheFoldersOfAFreshWindows) {
    const struct {
        THive Hive;
        std::string Key;
        std::string Name;
        std::string Expected;
    } cases[] = {
        {THive::HKLM, CurrentVersion, "ProgramFilesDir", "C:\\Program Files"},
        {THive::HKLM, CurrentVersion, "CommonFilesDir", "C:\\Program Files\\Common Files"},
        {THive::HKLM, CurrentVersion + "\\Setup", "BootDir", "C:\\"},
        {THive::HKCU, ShellFolders, "Desktop", "C:\\users\\user\\Desktop"},
        {THive::HKCU, ShellFolders, "Personal", "C:\\users\\user\\Documents"},
        {THive::HKCU, ShellFolders, "Start Menu",
         "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
        {THive::HKCU, ShellFolders, "Local AppData", "C:\\users\\user\\AppData\\Local"},
        {THive::HKCU, ShellFolders, "Fonts", "C:\\windows\\Fonts"},
        {THive::HKLM, ShellFolders, "Common Programs",
         "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
        {THive::HKLM, ShellFolders, "Common AppData", "C:\\ProgramData"},
        {THive::HKLM, ShellFolders, "CommonVideo", "C:\\users\\Public\\Videos"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(ReadRegistryString(c.Hive, c.Key, c.Name, false), Optional(c.Expected))
            << c.Name;
    // Values are kept per hive: this HKLM folder is absent under HKCU.
    EXPECT_EQ(ReadRegistryString(THive::HKCU, ShellFolders, "Common Programs", false),
              std::nullopt);
    // By the end of the reads, the machine folder holds registry.reg in REGEDIT4 form.
    EXPECT_TRUE(RegistryText().starts_with("REGEDIT4\r\n\r\n["));
}

// The expand string comes back unexpanded, as stored in hex(2) form, and only ExpandEnvironment
// resolves it.
TEST_F(RegistryHost, ExpandStringsAreReadAsStoredAndExpandOnTheMachine) {
    const auto media = ReadRegistryString(THive::HKLM, CurrentVersion, "MediaPath", false);
    EXPECT_THAT(media, Optional(std::string("%SystemRoot%\\Media")));
    EXPECT_EQ(ExpandEnvironment(media.value_or("")), "C:\\windows\\Media");
    EXPECT_THAT(RegistryText(), HasSubstr("\"MediaPath\"=hex(2):25,53,79,73"));
}

// The last argument decides whether a missing key is created; even then the value is absent and
// only the asked hive gets the key.
TEST_F(RegistryHost, ReadingCreatesAMissingKeyOnlyWhenAsked) {
    const std::string key = "Software\\Vendor\\Missing";
    EXPECT_EQ(ReadRegistryString(THive::HKCU, key, "Value", false), std::nullopt);
    EXPECT_FALSE(KeyExists(THive::HKCU, key));
    EXPECT_EQ(ReadRegistryString(THive::HKCU, key, "Value", true), std::nullopt);
    EXPECT_TRUE(KeyExists(THive::HKCU, key));
    EXPECT_FALSE(KeyExists(THive::HKLM, key));
}

// WriteRegistry replaces the whole file. A dword and a plain hex value both throw, even with key
// creation asked, and the message quotes the name as asked, here lower-case raw.
TEST_F(RegistryHost, AValueThatIsNoStringRaisesNamingIt) {
    WriteRegistry("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\" + CurrentVersion +
                  "]\r\n\"ProgramFilesDir\"=dword:00000001\r\n\"Raw\"=hex:00\r\n");
    for (const std::string name : {"ProgramFilesDir", "raw"}) {
        try {
            ReadRegistryString(THive::HKLM, CurrentVersion, name, true);
            ADD_FAILURE() << name << " was read as a string";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid data type for '" + name + "'");
        }
    }
    // Defaults are not merged into a replaced file, so a default value missing from it reads as
    // absent.
    EXPECT_EQ(ReadRegistryString(THive::HKLM, CurrentVersion, "CommonFilesDir", false),
              std::nullopt);
}

// The values cover quotes, backslashes, 8-bit bytes and empty text; they are read back under other
// casing once the key is closed.
TEST_F(RegistryHost, WrittenStringsReadBackWhateverTheyHold) {
    const std::string values[] = {"\"C:\\Program Files\\Alpha\\Uninstall.exe\"",
                                  "Caf\xE9 \xA9 \"quoted\" \\\\server\\", ""};
    {
        TRegistryKey key(THive::HKLM, Uninstall + "\\Alpha");
        for (std::size_t i = 0; i < std::size(values); ++i)
            key.WriteString("V" + std::to_string(i), values[i]);
    }
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_THAT(
            ReadRegistryString(THive::HKLM, Uninstall + "\\alpha", "v" + std::to_string(i), false),
            Optional(values[i]));
    // Writing into a fresh machine keeps the seeded defaults.
    EXPECT_THAT(ReadRegistryString(THive::HKLM, CurrentVersion, "ProgramFilesDir", false),
                Optional(std::string("C:\\Program Files")));
}

TEST_F(RegistryHost, OpeningAKeyCreatesIt) {
    { TRegistryKey key(THive::HKLM, Uninstall + "\\Alpha"); }
    EXPECT_TRUE(KeyExists(THive::HKLM, Uninstall + "\\Alpha"));
}

// The first read makes registry.reg exist so it can be made read-only. Opening the key does not
// fail; the write does, with the value's name, and neither the write nor a creating read changes
// the file.
TEST_F(RegistryHost, ARegistryThatCannotBeWrittenFailsTheFirstWrite) {
    ReadRegistryString(THive::HKLM, CurrentVersion, "ProgramFilesDir", false);
    MakeReadOnly(MachineFile("registry.reg"));
    const std::string before = RegistryText();

    TRegistryKey key(THive::HKLM, Uninstall + "\\Alpha");
    try {
        key.WriteString("DisplayName", "Alpha");
        ADD_FAILURE() << "the write succeeded";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to set data for 'DisplayName'");
    }
    EXPECT_EQ(RegistryText(), before);
    EXPECT_EQ(ReadRegistryString(THive::HKCU, "Software\\New", "X", true), std::nullopt);
    EXPECT_EQ(RegistryText(), before);
}

// Without a machine folder, reads still give the defaults and opening a key succeeds, but a write
// throws.
TEST_F(RegistryHost, AMissingMachineFolderStillReadsButNeverWrites) {
    host::SetMachineRoot(Root + "/absent");
    EXPECT_THAT(ReadRegistryString(THive::HKLM, CurrentVersion, "ProgramFilesDir", false),
                Optional(std::string("C:\\Program Files")));
    TRegistryKey key(THive::HKLM, Uninstall + "\\Alpha");
    EXPECT_THROW(key.WriteString("DisplayName", "Alpha"), ERegistryException);
}

TEST_F(RegistryHost, DeleteTreeTakesSubkeysAndLeavesKeysSharingThePrefix) {
    {
        TRegistryKey alpha(THive::HKLM, Uninstall + "\\Alpha");
        alpha.WriteString("DisplayName", "Alpha");
        TRegistryKey sub(THive::HKLM, Uninstall + "\\Alpha\\Sub\\Deep");
        sub.WriteString("X", "1");
        TRegistryKey neighbour(THive::HKLM, Uninstall + "\\Alpha Beta");
        neighbour.WriteString("DisplayName", "Alpha Beta");
    }
    DeleteRegistryTree(THive::HKLM, Uninstall + "\\Alpha");

    EXPECT_FALSE(KeyExists(THive::HKLM, Uninstall + "\\Alpha"));
    EXPECT_FALSE(KeyExists(THive::HKLM, Uninstall + "\\Alpha\\Sub\\Deep"));
    EXPECT_THAT(ReadRegistryString(THive::HKLM, Uninstall + "\\Alpha Beta", "DisplayName", false),
                Optional(std::string("Alpha Beta")));
}

// A missing key, an empty key that would mean the whole hive, and a read-only file all leave the
// text unchanged without throwing.
TEST_F(RegistryHost, DeleteTreeIsSilentAndNeverTakesAWholeHive) {
    ReadRegistryString(THive::HKLM, CurrentVersion, "ProgramFilesDir", false);
    const std::string before = RegistryText();
    DeleteRegistryTree(THive::HKLM, Uninstall + "\\Missing");
    DeleteRegistryTree(THive::HKLM, "");
    EXPECT_EQ(RegistryText(), before);

    MakeReadOnly(MachineFile("registry.reg"));
    EXPECT_NO_THROW(DeleteRegistryTree(THive::HKLM, CurrentVersion));
    EXPECT_EQ(RegistryText(), before);
}

} // namespace
} // namespace vq
