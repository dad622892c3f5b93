#pragma once

#include <string>
#include <vector>

// A registry in REGEDIT4 text: "[HKEY_...\key]" sections of "Name"="value" lines. Kept as text so
// that a test, the command-line tool or a person can read the machine's registry like a file.
namespace vq::host {

enum class TRegValueType {
    rvString,       // REG_SZ, written "Name"="text"
    rvExpandString, // REG_EXPAND_SZ, written "Name"=hex(2):.. as the text's bytes and a NUL
    rvOther,        // anything else (dword:, hex:, ...), kept as the text after "="
};

struct TRegValue {
    std::string Name; // empty for the default value, written @
    TRegValueType Type = TRegValueType::rvString;
    std::string Data; // the text of a string value, the raw text of any other
};

struct TRegKey {
    std::string Path; // with the hive: HKEY_LOCAL_MACHINE\SOFTWARE\...
    std::vector<TRegValue> Values;
};

// Key and value names compare without regard to ASCII case, as Windows compares them. A key also
// exists, without a section of its own, when a key below it has one.
class TRegFile {
public:
    // Lenient: lines that are neither a section nor a value are passed over.
    static TRegFile Parse(const std::string& text);
    std::string Format() const;

    const std::vector<TRegKey>& Keys() const { return FKeys; }
    bool KeyExists(const std::string& path) const;
    const TRegValue* FindValue(const std::string& path, const std::string& name) const;

    // The key's own section, made (empty) when it has none.
    TRegKey& AddKey(const std::string& path);
    void SetValue(const std::string& path, const TRegValue& value);
    // Removes the key and every key below it; false when none of them had a section.
    bool DeleteTree(const std::string& path);

private:
    std::vector<TRegKey> FKeys;
};

} // namespace vq::host
