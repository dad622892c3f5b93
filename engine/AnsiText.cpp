/*
 * Case mapping, trimming and path splitting over byte strings. AnsiUpper maps one byte to its
 * capital, and AnsiUpperCase applies it byte by byte without changing the length.
 * ReplaceIgnoringCase relies on that equal length: it searches upper-cased copies but copies the
 * spans between matches from the original text, so unmatched text keeps its case.
 */
#include "engine/AnsiText.h"

namespace vq {

namespace {
unsigned char AnsiUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    // These lower-case letters lie 32 above their capitals, e.g. 0xE9 becomes 0xC9; 0xF7 is left
    // as it is.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: // s caron
    case 0x9C: // oe
    case 0x9E: // z caron
        // These three lie 16 above their capitals, e.g. 0x9A becomes 0x8A.
        return static_cast<unsigned char>(c - 16);
    case 0xFF: // y diaeresis
        return 0x9F;
    default:
        return c;
    }
}
} // namespace

std::string AnsiUpperCase(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        c = static_cast<char>(AnsiUpper(static_cast<unsigned char>(c)));
    return result;
}

std::string AsciiLowerCase(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return result;
}

std::string ReplaceIgnoringCase(const std::string& text, const std::string& name,
                                const std::string& value) {
    if (name.empty())
        return text;
    const std::string upperText = AnsiUpperCase(text), upperName = AnsiUpperCase(name);
    std::string result;
    std::size_t from = 0;
    // Matches never overlap because the search resumes after the whole match; e.g. text "aXa",
    // name "x", value "yy" gives "ayya".
    for (std::size_t at = upperText.find(upperName); at != std::string::npos;
         at = upperText.find(upperName, from)) {
        result.append(text, from, at - from).append(value);
        from = at + name.size();
    }
    return result.append(text, from);
}

std::string Trim(const std::string& text) {
    std::size_t first = 0, last = text.size();
    // Every byte up to 0x20 counts as blank, so tabs, CR and LF are stripped too, and all-blank
    // text gives empty text.
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

std::string ExtractFilePath(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace vq
