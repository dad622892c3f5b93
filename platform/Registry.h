#pragma once

#include <memory>
#include <optional>
#include <string>

namespace vq {

enum class THive { HKCU, HKLM };

// Reads a string value (REG_SZ or REG_EXPAND_SZ, as stored, not expanded). With createKey the key
// is opened in the mode that creates it when missing. A missing key or value gives nothing; a
// value that exists but is not a string raises ERegistryException naming the value.
std::optional<std::string> ReadRegistryString(THive hive, const std::string& key,
                                              const std::string& name, bool createKey);

// A key opened with full access, created when it is missing; closed when the object goes.
// A key that could not be opened makes the first write fail.
class TRegistryKey {
public:
    TRegistryKey(THive hive, const std::string& key);
    ~TRegistryKey();
    TRegistryKey(const TRegistryKey&) = delete;
    TRegistryKey& operator=(const TRegistryKey&) = delete;

    // Writes a REG_SZ value; raises ERegistryException "Failed to set data for '<name>'".
    void WriteString(const std::string& name, const std::string& value);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// Deletes the key with all its subkeys and values; a failure is silent.
void DeleteRegistryTree(THive hive, const std::string& key);

} // namespace vq
