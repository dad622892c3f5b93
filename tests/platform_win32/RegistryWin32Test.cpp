/*
 * Tests reading, writing and deleting registry values through the platform layer in both the
 * current-user and local-machine hives, under a test key named per process. The fixture deletes
 * that key tree before and after each case. Raw Win32 calls stand beside the platform to check key
 * existence and to store values directly. The parameterised suite runs every case once per hive.
 */
#include "platform/Errors.h"
#include "platform/Registry.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace vq {
namespace {

// ctest may run several cases at once, each in a process of its own: each gets its own key.
const std::string TestKey = "Software\\vqsetup tests " + std::to_string(GetCurrentProcessId());

HKEY RootOf(THive hive) {
    // Any hive other than HKLM maps to the current user's root.
    return hive == THive::HKLM ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

bool KeyExists(THive hive, const std::string& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(RootOf(hive), key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

// Values of other types than the platform writes, stored through the API directly.
void SetRawValue(THive hive, const std::string& key, const std::string& name, DWORD type,
                 const void* data, DWORD size) {
    HKEY opened = nullptr;
    // ASSERT_EQ in a void helper returns from the helper on failure, leaving the value unset.
    ASSERT_EQ(RegCreateKeyExA(RootOf(hive), key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(opened, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(opened);
}

class RegistryWin32 : public testing::TestWithParam<THive> {
protected:
    // Every case in this process shares TestKey, so deleting it first removes anything an earlier
    // case left there.
    void SetUp() override { DeleteRegistryTree(GetParam(), TestKey); }
    void TearDown() override { DeleteRegistryTree(GetParam(), TestKey); }
};

TEST_P(RegistryWin32, WrittenStringsReadBack) {
    {
        TRegistryKey key(GetParam(), TestKey + "\\Product");
        key.WriteString("DisplayName", "Alpha \"Pro\" 100%");
        key.WriteString("Empty", "");
        // Writing DisplayName again replaces the first value; quotes and the percent sign are
        // stored as given.
        key.WriteString("DisplayName", "Alpha 2");
    }
    EXPECT_EQ(ReadRegistryString(GetParam(), TestKey + "\\Product", "DisplayName", false),
              "Alpha 2");
    // An empty value reads as an empty string, distinct from the nullopt of a missing value.
    EXPECT_EQ(ReadRegistryString(GetParam(), TestKey + "\\Product", "Empty", false), "");
    EXPECT_EQ(ReadRegistryString(GetParam(), TestKey + "\\Product", "Missing", false),
              std::nullopt);
}

TEST_P(RegistryWin32, CreateKeyDecidesWhetherAMissingKeyAppears) {
    const std::string key = TestKey + "\\Shell Folders";
    EXPECT_EQ(ReadRegistryString(GetParam(), key, "Desktop", false), std::nullopt);
    EXPECT_FALSE(KeyExists(GetParam(), key));
    // With the last argument true the read creates the missing key, yet still finds no value.
    EXPECT_EQ(ReadRegistryString(GetParam(), key, "Desktop", true), std::nullopt);
    EXPECT_TRUE(KeyExists(GetParam(), key));
}

TEST_P(RegistryWin32, ExpandableStringsComeAsStored) {
    const char text[] = "%SystemRoot%\\Media";
    // sizeof counts the terminator. The value comes back unexpanded, with its percent signs
    // intact.
    SetRawValue(GetParam(), TestKey, "MediaPath", REG_EXPAND_SZ, text, sizeof(text));
    EXPECT_EQ(ReadRegistryString(GetParam(), TestKey, "MediaPath", false), text);
}

TEST_P(RegistryWin32, AStringWithoutTerminatorIsReadToItsEnd) {
    // Three bytes and no terminator: the read must stop at the stored size.
    SetRawValue(GetParam(), TestKey, "Bare", REG_SZ, "abc", 3);
    EXPECT_EQ(ReadRegistryString(GetParam(), TestKey, "Bare", false), "abc");
}

TEST_P(RegistryWin32, ANonStringValueRaisesNamingIt) {
    const DWORD number = 7;
    SetRawValue(GetParam(), TestKey, "Count", REG_DWORD, &number, sizeof(number));
    try {
        ReadRegistryString(GetParam(), TestKey, "Count", false);
        ADD_FAILURE() << "a DWORD was read as a string";
    } catch (const ERegistryException& error) {
        EXPECT_NE(std::string(error.what()).find("'Count'"), std::string::npos) << error.what();
    }
}

TEST_P(RegistryWin32, TreeDeleteTakesSubkeysAndSparesSiblings) {
    TRegistryKey(GetParam(), TestKey + "\\Alpha\\Deep\\Deeper").WriteString("v", "1");
    TRegistryKey(GetParam(), TestKey + "\\Alpha").WriteString("v", "2");
    // "Alpha Beta" shares the prefix "Alpha", so it checks that deletion matches whole key names.
    TRegistryKey(GetParam(), TestKey + "\\Alpha Beta").WriteString("v", "3");
    DeleteRegistryTree(GetParam(), TestKey + "\\Alpha");
    EXPECT_FALSE(KeyExists(GetParam(), TestKey + "\\Alpha"));
    EXPECT_EQ(ReadRegistryString(GetParam(), TestKey + "\\Alpha Beta", "v", false), "3");
    // Deleting a tree that is already gone does not throw.
    EXPECT_NO_THROW(DeleteRegistryTree(GetParam(), TestKey + "\\Alpha"));
}

TEST_P(RegistryWin32, AnEmptyKeyNameDeletesNothing) {
    TRegistryKey(GetParam(), TestKey).WriteString("v", "1");
    // An empty subkey name would denote the hive root itself; here it removes nothing.
    DeleteRegistryTree(GetParam(), "");
    EXPECT_EQ(ReadRegistryString(GetParam(), TestKey, "v", false), "1");
}

INSTANTIATE_TEST_SUITE_P(Hives, RegistryWin32, testing::Values(THive::HKCU, THive::HKLM),
                         [](const auto& info) {
                             return std::string(info.param == THive::HKLM ? "HKLM" : "HKCU");
                         });

TEST(RegistryKeyWin32, AKeyThatCannotBeOpenedFailsTheFirstWrite) {
    // A key name component is limited to 255 characters, so this key can never be created.
    TRegistryKey key(THive::HKCU, TestKey + "\\" + std::string(300, 'k'));
    try {
        // Constructing the key does not fail. The error shows up on the first write, with this
        // exact text.
        key.WriteString("DisplayName", "x");
        ADD_FAILURE() << "wrote into a key that cannot exist";
    } catch (const ERegistryException& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'DisplayName'");
    }
    // Clears any part of the test key left behind.
    DeleteRegistryTree(THive::HKCU, TestKey);
}

} // namespace
} // namespace vq
