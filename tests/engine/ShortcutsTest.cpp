/*
 * Checks the documents, internet shortcuts and uninstaller that an install writes into the program
 * folder and the Alpha Start Menu folder. Documents are converted to CR LF lines and get a .lnk
 * shortcut. Web-site and e-mail links are written as .url files in a fixed form. The uninstaller
 * is the installer's program part followed by a record, and it is registered under the uninstall
 * key in HKLM.
 */
#include "MachineFixture.h"

#include "platform/Registry.h"
#include "platform/host/ShellLinkFile.h"

namespace vq::test {
namespace {

const std::string ProgramFolder = "C:\\Program Files\\Alpha";
const std::string StartMenu = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Alpha";
const std::string UninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Alpha";

using Documents = MachineTest;

TEST_F(Documents, AreWrittenWithCrLfLinesAndAShortcut) {
    auto package = Installer({}, [](TVqInstall& p) {
        // LF, CR LF and a lone CR each become CR LF, and a final CR LF is added.
        p.InfoText = "one\ntwo\r\nthree\rfour";
        // The explicit length of 17 keeps the NUL and the text after it in the string, but the
        // written file stops at the NUL.
        p.NewsText = std::string("news\n\nend\0ignored", 17);
    });
    package->Execute();
    EXPECT_EQ(ReadMachineFile(ProgramFolder + "\\Readme.rtf"),
              Text("one\r\ntwo\r\nthree\r\nfour\r\n"));
    EXPECT_EQ(ReadMachineFile(ProgramFolder + "\\What's New.rtf"), Text("news\r\n\r\nend\r\n"));
    // LicenseText is left empty here.
    EXPECT_FALSE(Exists(ProgramFolder + "\\License.rtf")) << "an empty text writes nothing";
    EXPECT_FALSE(Exists(StartMenu + "\\License.lnk"));
    const TShellLinkFields link = host::ReadShellLink(Native(StartMenu + "\\Readme.lnk"));
    EXPECT_EQ(link.Path, ProgramFolder + "\\Readme.rtf");
    EXPECT_EQ(link.WorkingDirectory, ProgramFolder + "\\");
    // The document is copied before its shortcut is made.
    EXPECT_EQ(Messages()[0], "Copying file " + ProgramFolder + "\\Readme.rtf ...");
    EXPECT_EQ(Messages()[1], "Creating shortcut " + StartMenu + "\\Readme.lnk ...");
}

struct TUrlCase {
    const char* Name;
    std::string Website;
    std::string ExpectedUrl; // empty: no web-site shortcut
};

class WebsiteShortcut : public MachineTest, public testing::WithParamInterface<TUrlCase> {};

TEST_P(WebsiteShortcut, FollowsTheHttpRule) {
    auto package = Installer({}, [](TVqInstall& p) {
        p.Publisher = "Example Ltd";
        p.Website = GetParam().Website;
    });
    package->Execute();
    const std::string file = StartMenu + "\\Example Ltd Website.url";
    if (GetParam().ExpectedUrl.empty()) {
        EXPECT_FALSE(Exists(file));
        return;
    }
    // A .url file holds [InternetShortcut], the URL line and an empty line, each ending in CR LF.
    EXPECT_EQ(ReadMachineFile(file),
              Text("[InternetShortcut]\r\nURL=" + GetParam().ExpectedUrl + "\r\n\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebsiteShortcut,
    testing::Values(TUrlCase{"Plain", "www.example.com", "http://www.example.com"},
                    TUrlCase{"Trimmed", " \t www.example.com\r\n", "http://www.example.com"},
                    TUrlCase{"OtherScheme", "https://example.com", "http://https://example.com"},
                    TUrlCase{"HttpAnywhere", "see http://example.com", "see http://example.com"},
                    TUrlCase{"Blank", "  ", ""}, TUrlCase{"OnlyScheme", "http://", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Documents, ContactShortcutNamesTheContact) {
    auto package = Installer({}, [](TVqInstall& p) {
        p.ContactName = "Ann";
        p.Email = "ann@example.com";
    });
    package->Execute();
    // With a contact name, the mailto target is "Name <address>".
    EXPECT_EQ(ReadMachineFile(StartMenu + "\\Contact Email.url"),
              Text("[InternetShortcut]\r\nURL=mailto:Ann <ann@example.com>\r\n\r\n"));

    // Reports is cleared so the second install's messages start fresh. The same machine folder is
    // used, so the second .url replaces the first.
    Reports.clear();
    // Without a ContactName only the address follows mailto:.
    auto anonymous = Installer({}, [](TVqInstall& p) { p.Email = "ann@example.com"; });
    anonymous->Execute();
    EXPECT_EQ(ReadMachineFile(StartMenu + "\\Contact Email.url"),
              Text("[InternetShortcut]\r\nURL=mailto:ann@example.com\r\n\r\n"));
}

using UninstallerFile = MachineTest;

TEST_F(UninstallerFile, IsTheProgramPartFollowedByTheRecordAndIsRegistered) {
    // An older uninstaller already in place must be replaced.
    WriteMachineFile(ProgramFolder + "\\Uninstall.exe", Text("an older uninstaller"));
    auto package = Installer({{"{app}\\A.txt", Text("a")}});
    package->Execute();

    const TBytes installer = ReadFileBytes(InstallerPath);
    const TBytes uninstaller = ReadMachineFile(ProgramFolder + "\\Uninstall.exe");
    // Bytes 136 to 139 of the installer hold, little-endian, the size of the program part, which
    // is where the package starts.
    const std::size_t programSize = installer[136] | installer[137] << 8 | installer[138] << 16 |
                                    static_cast<std::size_t>(installer[139]) << 24;
    ASSERT_GT(uninstaller.size(), programSize + 4);
    // The rest of the program part after that field is the same in both files.
    EXPECT_TRUE(std::equal(installer.begin() + 140, installer.begin() + programSize,
                           uninstaller.begin() + 140));
    // The 136 bytes before the field match as well.
    EXPECT_TRUE(std::equal(installer.begin(), installer.begin() + 136, uninstaller.begin()));
    EXPECT_TRUE(
        std::equal(installer.begin() + 136, installer.begin() + 140, uninstaller.begin() + 136))
        << "the record starts where the package started";
    // The record begins right after the program part with the four characters VQUN.
    EXPECT_EQ(std::string(uninstaller.begin() + static_cast<std::ptrdiff_t>(programSize),
                          uninstaller.begin() + static_cast<std::ptrdiff_t>(programSize) + 4),
              "VQUN");

    auto record = Uninstaller(ProgramFolder + "\\Uninstall.exe");
    EXPECT_EQ(record->ProgramName, "Alpha");
    // Uninstall.lnk is the last file in the record, and Uninstall.exe itself is not listed.
    EXPECT_EQ(record->Files.back(), StartMenu + "\\Uninstall.lnk");
    EXPECT_EQ(
        std::count(record->Files.begin(), record->Files.end(), ProgramFolder + "\\Uninstall.exe"),
        0);

    // DisplayName holds the program name, UninstallString the quoted uninstaller path, and
    // DisplayIcon the same path unquoted.
    EXPECT_EQ(ReadRegistryString(THive::HKLM, UninstallKey, "DisplayName", false), "Alpha");
    EXPECT_EQ(ReadRegistryString(THive::HKLM, UninstallKey, "UninstallString", false),
              "\"" + ProgramFolder + "\\Uninstall.exe\"");
    EXPECT_EQ(ReadRegistryString(THive::HKLM, UninstallKey, "DisplayIcon", false),
              ProgramFolder + "\\Uninstall.exe");
    EXPECT_EQ(host::ReadShellLink(Native(StartMenu + "\\Uninstall.lnk")).Path,
              ProgramFolder + "\\Uninstall.exe");
}

} // namespace
} // namespace vq::test
