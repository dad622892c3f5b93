/*
 * Tests TRegFile, an in-memory REGEDIT4 text: SetValue and AddKey build keys, Format writes the
 * text, Parse reads it back, and FindValue, KeyExists and DeleteTree query or prune it. Most tests
 * round-trip through Format and Parse, so both sides must keep the same escaping and hex rules.
 * Key paths and value names match without regard to case.
 */
#include "platform/host/RegFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vq::host {
namespace {

using ::testing::HasSubstr;

const std::string Uninstall =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The texts cover embedded quotes, doubled and trailing backslashes, 8-bit bytes, CR LF and empty
// data, and each value name itself holds quotes.
TEST(RegFile, StringsSurviveFormattingAndParsing) {
    const std::string texts[] = {
        "\"C:\\Program Files\\Alpha\\Uninstall.exe\"",
        "back\\\\slashes\\",
        "8-bit \xE9\xFC\xA9\xFF text",
        "two\r\nlines",
        "",
    };
    TRegFile file;
    for (std::size_t i = 0; i < std::size(texts); ++i)
        file.SetValue(Uninstall,
                      {"Value \"" + std::to_string(i) + "\"", TRegValueType::rvString, texts[i]});
    const TRegFile reread = TRegFile::Parse(file.Format());
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const TRegValue* value = reread.FindValue(Uninstall, "Value \"" + std::to_string(i) + "\"");
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(value->Type, TRegValueType::rvString);
        EXPECT_EQ(value->Data, texts[i]) << i;
    }
}

// Lines end in CR LF, quotes and backslashes in names and data get a backslash, the empty name is
// written as @, values keep their insertion order, and every key section ends with a blank line.
TEST(RegFile, FormatIsRegedit4WithEscapedStrings) {
    TRegFile file;
    file.SetValue(Uninstall + "\\Alpha",
                  {"UninstallString", TRegValueType::rvString, "\"C:\\A\\Uninstall.exe\""});
    file.SetValue(Uninstall + "\\Alpha", {"", TRegValueType::rvString, "default"});
    EXPECT_EQ(file.Format(), "REGEDIT4\r\n\r\n[" + Uninstall +
                                 "\\Alpha]\r\n"
                                 "\"UninstallString\"=\"\\\"C:\\\\A\\\\Uninstall.exe\\\"\"\r\n"
                                 "@=\"default\"\r\n\r\n");
}

// An expand string is written as one hex pair per byte followed by a 00 terminator, and parsing
// drops the terminator again.
TEST(RegFile, ExpandStringsAreStoredAsTheirBytesWithATerminator) {
    TRegFile file;
    file.SetValue("HKEY_LOCAL_MACHINE\\K", {"Media", TRegValueType::rvExpandString, "%A%\\M"});
    EXPECT_THAT(file.Format(), HasSubstr("\"Media\"=hex(2):25,41,25,5c,4d,00\r\n"));

    const TRegFile reread = TRegFile::Parse(file.Format());
    const TRegValue* value = reread.FindValue("HKEY_LOCAL_MACHINE\\K", "Media");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Type, TRegValueType::rvExpandString);
    EXPECT_EQ(value->Data, "%A%\\M");
}

// A trailing backslash continues the hex list onto the next line, whose leading spaces are
// skipped.
TEST(RegFile, HexDataMayContinueOverLines) {
    const TRegFile file = TRegFile::Parse("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\K]\n"
                                          "\"Path\"=hex(2):25,53,79,\\\n  73,25,00\n");
    const TRegValue* value = file.FindValue("HKEY_LOCAL_MACHINE\\K", "Path");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Type, TRegValueType::rvExpandString);
    EXPECT_EQ(value->Data, "%Sys%");
}

// Anything that is not a well-formed string or expand string, including a bad hex digit and an
// unclosed quote, keeps the raw text after '=' as rvOther, so Format reproduces the input byte for
// byte.
TEST(RegFile, OtherTypesAndMalformedDataAreKeptAsWritten) {
    const std::string text = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n"
                             "\"Count\"=dword:0000002a\r\n"
                             "\"Blob\"=hex:01,02\r\n"
                             "\"Broken\"=hex(2):4g,00\r\n"
                             "\"Open\"=\"no closing quote\r\n\r\n";
    const TRegFile file = TRegFile::Parse(text);
    const struct {
        const char* Name;
        const char* Data;
    } cases[] = {{"Count", "dword:0000002a"},
                 {"Blob", "hex:01,02"},
                 {"Broken", "hex(2):4g,00"},
                 {"Open", "\"no closing quote"}};
    for (const auto& c : cases) {
        const TRegValue* value = file.FindValue("HKEY_LOCAL_MACHINE\\K", c.Name);
        ASSERT_NE(value, nullptr) << c.Name;
        EXPECT_EQ(value->Type, TRegValueType::rvOther) << c.Name;
        EXPECT_EQ(value->Data, c.Data) << c.Name;
    }
    EXPECT_EQ(file.Format(), text);
}

// A second write with other casing finds the same key and value: the first spelling of path and
// name stays, only the data is replaced.
TEST(RegFile, KeyAndValueNamesIgnoreCase) {
    TRegFile file;
    file.SetValue(Uninstall + "\\Alpha", {"DisplayName", TRegValueType::rvString, "Alpha"});
    file.SetValue("hkey_local_machine\\software\\microsoft\\windows\\currentversion\\"
                  "UNINSTALL\\alpha",
                  {"displayname", TRegValueType::rvString, "Beta"});
    ASSERT_EQ(file.Keys().size(), 1u);
    ASSERT_EQ(file.Keys()[0].Values.size(), 1u);
    EXPECT_EQ(file.Keys()[0].Values[0].Name, "DisplayName");
    EXPECT_EQ(file.FindValue(Uninstall + "\\ALPHA", "DISPLAYNAME")->Data, "Beta");
}

// A key exists when it or any key below it was added, compared by whole path components, so the
// partial name Alp and a deeper child are absent.
TEST(RegFile, AKeyExistsThroughTheKeysBelowIt) {
    TRegFile file;
    file.AddKey(Uninstall + "\\Alpha\\Sub");
    EXPECT_TRUE(file.KeyExists(Uninstall + "\\Alpha\\Sub"));
    EXPECT_TRUE(file.KeyExists(Uninstall + "\\alpha"));
    EXPECT_TRUE(file.KeyExists(Uninstall));
    EXPECT_FALSE(file.KeyExists(Uninstall + "\\Alp"));
    EXPECT_FALSE(file.KeyExists(Uninstall + "\\Alpha\\Sub\\Deeper"));
}

// Prefix matches such as Alpha Beta and AlphaGamma are not subkeys and survive; the rest keep
// their order, and a second delete finds nothing and gives false.
TEST(RegFile, DeleteTreeTakesTheKeyAndItsSubkeysOnly) {
    TRegFile file;
    for (const char* key : {"\\Alpha", "\\Alpha\\Sub", "\\Alpha\\Sub\\Deep", "\\Alpha Beta",
                            "\\AlphaGamma", "\\Beta"})
        file.SetValue(Uninstall + key, {"DisplayName", TRegValueType::rvString, key});

    EXPECT_TRUE(file.DeleteTree(Uninstall + "\\ALPHA"));
    std::vector<std::string> left;
    for (const TRegKey& key : file.Keys())
        left.push_back(key.Path.substr(Uninstall.size()));
    EXPECT_THAT(left, ::testing::ElementsAre("\\Alpha Beta", "\\AlphaGamma", "\\Beta"));
    EXPECT_FALSE(file.DeleteTree(Uninstall + "\\Alpha"));
}

// Values before any section, comments, deletion sections with their values, junk lines, a name
// without '=' and an empty [] section are all skipped; only K and its default value remain.
TEST(RegFile, ParsingPassesOverWhatIsNoSectionOrValue) {
    const TRegFile file = TRegFile::Parse("REGEDIT4\n\"Orphan\"=\"x\"\n; comment\n"
                                          "[-HKEY_LOCAL_MACHINE\\Gone]\n\"InGone\"=\"x\"\n"
                                          "[HKEY_LOCAL_MACHINE\\K]\ngarbage\n\"NoEquals\"\n"
                                          "@=\"default\"\n[]\n");
    ASSERT_EQ(file.Keys().size(), 1u);
    EXPECT_EQ(file.Keys()[0].Path, "HKEY_LOCAL_MACHINE\\K");
    ASSERT_EQ(file.Keys()[0].Values.size(), 1u);
    EXPECT_EQ(file.FindValue("HKEY_LOCAL_MACHINE\\K", "")->Data, "default");
}

} // namespace
} // namespace vq::host
