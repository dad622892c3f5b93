/*
 * Reads and writes registry strings under HKLM or HKCU through the ANSI API. TKey closes a key
 * handle when it leaves scope. ReadRegistryString opens the key and, if asked, creates it, then
 * QueryString reads a REG_SZ or REG_EXPAND_SZ value. TRegistryKey opens or creates its key once; a
 * failure only shows up as a throw from WriteString.
 */
#include "platform/Errors.h"
#include "platform/Registry.h"
#include "platform/win32/Win32Handles.h"

#include <vector>

namespace vq {

namespace {

HKEY RootKey(THive hive) {
    // Every hive other than HKLM maps to HKCU.
    return hive == THive::HKLM ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

class TKey {
public:
    TKey() = default;
    ~TKey() {
        if (FKey)
            RegCloseKey(FKey);
    }
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;

    HKEY Get() const { return FKey; }
    // Gives the open calls the slot to fill; the destructor closes whatever ends up there.
    HKEY* Put() { return &FKey; }

private:
    HKEY FKey = nullptr;
};

bool OpenKey(TKey& key, THive hive, const std::string& name, REGSAM access, bool create) {
    // Opens the key, creating it first if missing, with the requested access.
    if (create)
        return RegCreateKeyExA(RootKey(hive), name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               access, nullptr, key.Put(), nullptr) == ERROR_SUCCESS;
    return RegOpenKeyExA(RootKey(hive), name.c_str(), 0, access, key.Put()) == ERROR_SUCCESS;
}

bool IsString(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// The value's text up to its terminator; a stored value need not carry one.
std::string TextOf(const std::vector<char>& data, DWORD size) {
    // For stored bytes "ab\0\0" with a size of 4, this returns "ab".
    std::string text(data.data(), size);
    return text.substr(0, text.find('\0'));
}

// The value may change between asking its size and reading it; a few tries settle that.
std::optional<std::string> QueryString(HKEY key, const std::string& name) {
    DWORD type = 0;
    DWORD size = 0;
    // The first query only learns the type and size; a missing value ends with nullopt.
    LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
    for (int attempt = 0; attempt < 4 && status == ERROR_SUCCESS; ++attempt) {
        // A value that exists but is not a string throws rather than returning nothing.
        if (!IsString(type))
            throw ERegistryException("Invalid data type for '" + name + "'");
        // One spare byte beyond the reported size.
        std::vector<char> data(size + 1);
        status = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data.data()), &size);
        if (status == ERROR_SUCCESS && IsString(type))
            return TextOf(data, size);
        // ERROR_MORE_DATA means the value grew and size now holds the new length, so the loop
        // reads again.
        if (status == ERROR_MORE_DATA)
            status = ERROR_SUCCESS;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReadRegistryString(THive hive, const std::string& key,
                                              const std::string& name, bool createKey) {
    TKey opened;
    if (!OpenKey(opened, hive, key, KEY_READ, createKey))
        return std::nullopt;
    return QueryString(opened.Get(), name);
}

struct TRegistryKey::TImpl {
    TKey Key;
    bool Opened = false;
};

TRegistryKey::TRegistryKey(THive hive, const std::string& key) : FImpl(std::make_unique<TImpl>()) {
    // A failed open is recorded rather than thrown.
    FImpl->Opened = OpenKey(FImpl->Key, hive, key, KEY_ALL_ACCESS, true);
}

TRegistryKey::~TRegistryKey() = default;

void TRegistryKey::WriteString(const std::string& name, const std::string& value) {
    const auto* data = reinterpret_cast<const BYTE*>(value.c_str());
    // The length counts the terminating NUL.
    if (!FImpl->Opened || RegSetValueExA(FImpl->Key.Get(), name.c_str(), 0, REG_SZ, data,
                                         static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '" + name + "'");
}

void DeleteRegistryTree(THive hive, const std::string& key) {
    // With no subkey named, RegDeleteTreeA would empty the whole hive.
    if (key.empty())
        return;
    // Any error from the deletion, including a missing key, is ignored.
    RegDeleteTreeA(RootKey(hive), key.c_str());
}

} // namespace vq
