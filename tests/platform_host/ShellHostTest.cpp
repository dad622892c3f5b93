/*
 * Tests the writing and reading of shell link files and the recording of shell opens.
 * SaveShellLink writes a link to a machine path, ReadShellLink takes a path or the bytes, and
 * ShellLinkBytes builds the bytes in memory, so tests can check header fields by offset,
 * round-trip every field, and feed cut or corrupted copies to the reader. ShellOpen only appends
 * its target to shell.log under the machine root.
 */
#include "TempMachine.h"

#include "platform/Errors.h"
#include "platform/Shell.h"
#include "platform/host/ShellLinkFile.h"

#include <gmock/gmock.h>

namespace vq {
namespace {

using host::ReadShellLink;

// Reads a little-endian 32-bit value; the top byte is cast first because shifting a promoted int
// left by 24 could overflow into its sign bit.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class ShellHost : public TempMachine {
protected:
    // SaveShellLink does not create folders, so callers make C:\Menu before this.
    std::vector<std::uint8_t> SaveAndRead(const TShellLinkFields& link) {
        EXPECT_TRUE(SaveShellLink(link, "C:\\Menu\\Link.lnk"));
        return Bytes(ReadFile("C:\\Menu\\Link.lnk"));
    }

    static TShellLinkFields LinkTo(const std::string& path, const std::string& folder) {
        TShellLinkFields link;
        link.Path = path;
        link.WorkingDirectory = folder;
        return link;
    }
};

// Offset 0 holds the header size 0x4C, bytes 4 to 19 the class identifier and 0x14 the flags; a
// file target gives the archive attribute.
TEST_F(ShellHost, ALinkHasTheShellLinkHeader) {
    WriteFile("C:\\App\\Readme.rtf", "0123456789");
    ASSERT_TRUE(std::filesystem::create_directories(Native("C:\\Menu")));
    const auto bytes = SaveAndRead(LinkTo("C:\\App\\Readme.rtf", "C:\\App"));

    ASSERT_GE(bytes.size(), 0x4Cu);
    EXPECT_EQ(U32At(bytes, 0), 0x4Cu);
    const std::vector<std::uint8_t> clsid(bytes.begin() + 4, bytes.begin() + 20);
    EXPECT_THAT(clsid, ::testing::ElementsAre(0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,
                                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46));
    EXPECT_EQ(U32At(bytes, 0x14), host::HasLinkInfo | host::HasWorkingDir);
    EXPECT_EQ(U32At(bytes, 0x18), host::FileAttributeArchive);
    // The target holds the ten bytes written above.
    EXPECT_EQ(U32At(bytes, 0x34), 10u);         // the target's size
    EXPECT_EQ(U32At(bytes, 0x38), 0xFFFFFFFFu); // icon index -1
    EXPECT_EQ(U32At(bytes, 0x3C), 1u);          // a normal window
    // The link ends in a four-byte zero terminal block.
    EXPECT_EQ(U32At(bytes, bytes.size() - 4), 0u);
}

TEST_F(ShellHost, ALinkReadsBackItsTargetAndWorkingFolder) {
    ASSERT_TRUE(std::filesystem::create_directories(Native("C:\\Menu")));
    SaveAndRead(LinkTo("C:\\Program Files\\Alpha\\Uninstall.exe", "C:\\Program Files\\Alpha"));

    const TShellLinkFields read = ReadShellLink(std::string("C:\\Menu\\Link.lnk"));
    EXPECT_EQ(read.Path, "C:\\Program Files\\Alpha\\Uninstall.exe");
    EXPECT_EQ(read.WorkingDirectory, "C:\\Program Files\\Alpha");
    EXPECT_EQ(read.ShowCommand, 1);
    EXPECT_EQ(read.Description, "");
    EXPECT_EQ(read.Arguments, "");
}

// A folder target gives the directory attribute. Description, arguments and icon location each add
// a flag, while the hotkey, icon index and show command need none.
TEST_F(ShellHost, EveryFieldThatIsSetIsWrittenAndReadBack) {
    ASSERT_TRUE(std::filesystem::create_directories(Native("C:\\Menu")));
    ASSERT_TRUE(std::filesystem::create_directories(Native("C:\\App")));
    TShellLinkFields link = LinkTo("C:\\App", "C:\\");
    link.Arguments = "/quiet \"x y\"";
    link.Description = "Caf\xE9 shortcut";
    link.Hotkey = 0x0641;
    link.IconLocation = "C:\\App\\icon.ico";
    link.IconIndex = 2;
    link.ShowCommand = 3;
    const auto bytes = SaveAndRead(link);

    EXPECT_EQ(U32At(bytes, 0x14), host::HasLinkInfo | host::HasWorkingDir | host::HasName |
                                      host::HasArguments | host::HasIconLocation);
    EXPECT_EQ(U32At(bytes, 0x18), host::FileAttributeDirectory);
    const TShellLinkFields read = ReadShellLink(bytes);
    EXPECT_EQ(read.Path, link.Path);
    EXPECT_EQ(read.WorkingDirectory, link.WorkingDirectory);
    EXPECT_EQ(read.Arguments, link.Arguments);
    EXPECT_EQ(read.Description, link.Description);
    EXPECT_EQ(read.Hotkey, link.Hotkey);
    EXPECT_EQ(read.IconLocation, link.IconLocation);
    EXPECT_EQ(read.IconIndex, link.IconIndex);
    EXPECT_EQ(read.ShowCommand, link.ShowCommand);
}

// Refusals leave no trace: no missing folder gets made, the locked link keeps its old content, and
// a target too long to store fails even with the folder present.
TEST_F(ShellHost, ALinkThatCannotBeWrittenIsRefused) {
    EXPECT_FALSE(SaveShellLink(LinkTo("C:\\App\\a.exe", "C:\\App"), "C:\\NoFolder\\a.lnk"));
    EXPECT_FALSE(std::filesystem::exists(Native("C:\\NoFolder")));

    WriteFile("C:\\Menu\\Locked.lnk", "old");
    MakeReadOnly("C:\\Menu\\Locked.lnk");
    EXPECT_FALSE(SaveShellLink(LinkTo("C:\\App\\a.exe", "C:\\App"), "C:\\Menu\\Locked.lnk"));
    EXPECT_EQ(ReadFile("C:\\Menu\\Locked.lnk"), "old");

    ASSERT_TRUE(std::filesystem::create_directories(Native("C:\\Menu\\Long")));
    EXPECT_FALSE(SaveShellLink(LinkTo(std::string(70000, 'x'), "C:\\"), "C:\\Menu\\Long\\a.lnk"));
}

TEST(ShellLinkReader, RefusesEveryCutOfALink) {
    TShellLinkFields link;
    link.Path = "C:\\App\\a.exe";
    link.WorkingDirectory = "C:\\App";
    link.Arguments = "-x";
    const auto bytes = host::ShellLinkBytes(link, {});
    ASSERT_EQ(ReadShellLink(bytes).Arguments, "-x");
    // Everything but the terminal block is needed.
    for (std::size_t size = 0; size + 4 < bytes.size(); ++size)
        EXPECT_THROW(ReadShellLink(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + size)),
                     EInvalidData)
            << size;
}

TEST(ShellLinkReader, RefusesWrongHeadersAndOffsetsOutsideTheLinkInfo) {
    TShellLinkFields link;
    link.Path = "C:\\a.exe";
    const auto good = host::ShellLinkBytes(link, {});
    const struct {
        std::size_t Offset;
        std::uint8_t Value;
    } corruptions[] = {
        {0x00, 0x4D},        // header size
        {0x13, 0x47},        // class identifier
        {0x4C + 0x10, 0xF0}, // local base path offset beyond the LinkInfo
        {0x4C + 0x00, 0x08}, // LinkInfo smaller than its header
    };
    // Each case corrupts one byte of a fresh copy of the good link.
    for (const auto& c : corruptions) {
        auto bad = good;
        bad[c.Offset] = c.Value;
        EXPECT_THROW(ReadShellLink(bad), EInvalidData) << c.Offset;
    }
    EXPECT_THROW(ReadShellLink(Bytes("not a link at all")), EInvalidData);
}

TEST(ShellLinkReader, ReadsUnicodeStringsAndSkipsAnIdList) {
    auto bytes = host::ShellLinkBytes({}, {});
    // Keeping only the header and setting the flags by hand makes the reader meet just an ID list
    // and a Unicode working folder, each led by a 16-bit length.
    bytes.resize(0x4C);
    bytes[0x14] = host::HasLinkTargetIDList | host::HasWorkingDir | host::IsUnicode;
    const std::uint8_t idList[] = {0x02, 0x00, 0xAA, 0xBB};
    // "C", "\xE9" and a Cyrillic letter, which has no place in an 8-bit text.
    const std::uint8_t workingDir[] = {0x03, 0x00, 'C', 0x00, 0xE9, 0x00, 0x3A, 0x04};
    bytes.insert(bytes.end(), std::begin(idList), std::end(idList));
    bytes.insert(bytes.end(), std::begin(workingDir), std::end(workingDir));
    const TShellLinkFields read = ReadShellLink(bytes);
    EXPECT_EQ(read.Path, "");
    // No LinkInfo gives an empty path, and a character with no 8-bit form reads as '?'.
    EXPECT_EQ(read.WorkingDirectory, "C\xE9?");
}

// Targets are appended one per line, URL or file alike, and each call reports success.
TEST_F(ShellHost, OpeningIsRecordedNotDone) {
    EXPECT_TRUE(ShellOpen("http://www.example.com/"));
    EXPECT_TRUE(ShellOpen("C:\\Program Files\\Alpha\\Readme.rtf"));
    EXPECT_EQ(ReadFile(MachineFile("shell.log")),
              "http://www.example.com/\nC:\\Program Files\\Alpha\\Readme.rtf\n");
}

} // namespace
} // namespace vq
