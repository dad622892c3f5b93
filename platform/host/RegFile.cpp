/*
 * Reads and writes the REGEDIT4 text kept by TRegFile. Parse first joins continued hex lines, then
 * walks them in order: a bracketed line opens a section, a "[-...]" one closes it, and each later
 * value line is decoded by ParseValueLine and stored with SetValue. Format writes keys and values
 * back in the order they were first added, with CRLF line ends. Keys and value names match without
 * regard to ASCII case, and a key exists when it or any key below it has a section.
 */
#include "platform/host/RegFile.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <sstream>

namespace vq::host {

namespace {

constexpr const char* LineBreak = "\r\n";
constexpr std::string_view ExpandPrefix = "hex(2):";

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The key itself or a key below it; "Alpha Beta" is not below "Alpha".
bool IsKeyOrBelow(const std::string& candidate, const std::string& key) {
    // Example: key "A\B" matches "a\b" and "A\B\C" but not "A\BC", since the character after the
    // prefix must be a backslash.
    if (candidate.size() == key.size())
        return EqualNoCase(candidate, key);
    return candidate.size() > key.size() && candidate[key.size()] == '\\' &&
           EqualNoCase(std::string_view(candidate).substr(0, key.size()), key);
}

// Backslash and quote gain a backslash, and CR and LF become \r and \n, so every string stays on
// one line; Unquote reverses each of these.
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    }
    return out;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends behind the closing quote. An unknown
// escape keeps its backslash, so a hand-written single backslash survives.
std::optional<std::string> Unquote(const std::string& text, std::size_t& pos) {
    std::string out;
    for (++pos; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c != '\\' || pos + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char next = text[++pos];
        out += next == 'n'                   ? std::string(1, '\n')
               : next == 'r'                 ? std::string(1, '\r')
               : next == '\\' || next == '"' ? std::string(1, next)
                                             : std::string{'\\', next};
    }
    // No closing quote was found, so the caller treats the text as unparsed.
    return std::nullopt;
}

std::string HexBytes(const std::string& text) {
    static const char Digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += {Digits[byte >> 4], Digits[byte & 15], ','};
    }
    // The trailing 00 is the terminating NUL: "AB" becomes "41,42,00".
    return out + "00";
}

std::optional<std::string> ParseHexBytes(std::string_view hex) {
    std::string digits;
    std::remove_copy_if(hex.begin(), hex.end(), std::back_inserter(digits),
                        [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    std::string bytes;
    // With whitespace removed, the digits come in triples "xx,", and the last triple may lack its
    // comma; "41,42,00" yields the bytes A, B and NUL. Any other shape fails the whole parse.
    for (std::size_t pos = 0; pos < digits.size(); pos += 3) {
        if (pos + 2 > digits.size() || !std::isxdigit(static_cast<unsigned char>(digits[pos])) ||
            !std::isxdigit(static_cast<unsigned char>(digits[pos + 1])) ||
            (pos + 2 < digits.size() && digits[pos + 2] != ','))
            return std::nullopt;
        bytes += static_cast<char>(std::stoi(digits.substr(pos, 2), nullptr, 16));
    }
    return bytes;
}

TRegValue ParseData(const std::string& name, const std::string& data) {
    std::size_t pos = 0;
    if (!data.empty() && data[0] == '"') {
        if (auto text = Unquote(data, pos))
            return {name, TRegValueType::rvString, *text};
    } else if (data.starts_with(ExpandPrefix)) {
        if (auto bytes = ParseHexBytes(std::string_view(data).substr(ExpandPrefix.size())))
            return {name, TRegValueType::rvExpandString, bytes->substr(0, bytes->find('\0'))};
    }
    // Anything not decoded, such as dword: data or a string with no closing quote, is kept
    // verbatim so that Format writes it back unchanged.
    return {name, TRegValueType::rvOther, data};
}

std::optional<TRegValue> ParseValueLine(const std::string& line) {
    std::size_t pos = 0;
    std::string name;
    if (line.starts_with("@")) {
        pos = 1;
    } else if (auto quoted = Unquote(line, pos)) {
        name = *quoted;
    } else {
        return std::nullopt;
    }
    // The = must follow the name directly; a space before it makes the line skipped.
    if (pos >= line.size() || line[pos] != '=')
        return std::nullopt;
    return ParseData(name, line.substr(pos + 1));
}

std::string FormatValue(const TRegValue& value) {
    std::string line = value.Name.empty() ? "@=" : "\"" + Escape(value.Name) + "\"=";
    switch (value.Type) {
    case TRegValueType::rvString:
        return line + "\"" + Escape(value.Data) + "\"";
    case TRegValueType::rvExpandString:
        return line + std::string(ExpandPrefix) + HexBytes(value.Data);
    case TRegValueType::rvOther:
        break;
    }
    return line + value.Data;
}

std::string TrimLeft(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start);
}

// regedit breaks long hex data over lines that end with a backslash.
std::vector<std::string> LogicalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream input(text);
    bool continues = false;
    for (std::string line; std::getline(input, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (continues)
            lines.back() += TrimLeft(line);
        else
            lines.push_back(line);
        continues = lines.back().ends_with('\\') && lines.back().find("=hex") != std::string::npos;
        if (continues)
            lines.back().pop_back();
    }
    return lines;
}

} // namespace

TRegFile TRegFile::Parse(const std::string& text) {
    TRegFile file;
    std::optional<std::string> section;
    for (const std::string& line : LogicalLines(text)) {
        // The size check keeps "[]" from naming an empty key.
        if (line.starts_with("[") && line.ends_with("]") && line.size() > 2) {
            // While no section is open, value lines are skipped until the next section.
            section = line.substr(1, line.size() - 2);
            // "[-key]" deletes a key when imported; it holds no values of its own.
            if (section->starts_with("-"))
                section.reset();
            else
                file.AddKey(*section);
        } else if (section) {
            if (auto value = ParseValueLine(line))
                file.SetValue(*section, *value);
        }
    }
    return file;
}

std::string TRegFile::Format() const {
    std::string text = std::string("REGEDIT4") + LineBreak + LineBreak;
    for (const TRegKey& key : FKeys) {
        text += "[" + key.Path + "]" + LineBreak;
        for (const TRegValue& value : key.Values)
            text += FormatValue(value) + LineBreak;
        text += LineBreak;
    }
    return text;
}

bool TRegFile::KeyExists(const std::string& path) const {
    return std::any_of(FKeys.begin(), FKeys.end(),
                       [&](const TRegKey& key) { return IsKeyOrBelow(key.Path, path); });
}

const TRegValue* TRegFile::FindValue(const std::string& path, const std::string& name) const {
    for (const TRegKey& key : FKeys) {
        // Only the key's own section is searched, not keys below it; AddKey keeps one section per
        // path, so the first match is the only one.
        if (!EqualNoCase(key.Path, path))
            continue;
        for (const TRegValue& value : key.Values)
            if (EqualNoCase(value.Name, name))
                return &value;
    }
    return nullptr;
}

TRegKey& TRegFile::AddKey(const std::string& path) {
    for (TRegKey& key : FKeys)
        if (EqualNoCase(key.Path, path))
            return key;
    // The returned reference points into FKeys and lasts only until another key is added, since
    // the vector may then reallocate.
    return FKeys.emplace_back(TRegKey{path, {}});
}

void TRegFile::SetValue(const std::string& path, const TRegValue& value) {
    TRegKey& key = AddKey(path);
    for (TRegValue& existing : key.Values) {
        // A match keeps the stored name's spelling and replaces only the type and the data.
        if (EqualNoCase(existing.Name, value.Name)) {
            existing.Type = value.Type;
            existing.Data = value.Data;
            return;
        }
    }
    key.Values.push_back(value);
}

bool TRegFile::DeleteTree(const std::string& path) {
    // Uses the same prefix rule as KeyExists, so "A\B" also removes "A\B\C" but not "A\BC".
    return std::erase_if(FKeys, [&](const TRegKey& key) { return IsKeyOrBelow(key.Path, path); }) >
           0;
}

} // namespace vq::host
