/*
 * Converts text between UTF-8 and a numbered 8-bit code page through iconv. TConverter owns one
 * iconv handle and converts through a small buffer. Each public function loops over that
 * conversion until the input is used up. Utf8ToAnsi stops at the first character the code page
 * lacks and names it. AnsiToUtf8 replaces each byte that cannot be converted and goes on.
 */
#include "tools/vqsetup/CodePage.h"

#include "platform/Errors.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace vq::tool {

namespace {

class TConverter {
public:
    TConverter(const std::string& to, const std::string& from)
        : FHandle(iconv_open(to.c_str(), from.c_str())) {
        // iconv_open reports an unknown pair of code pages by returning the handle value -1.
        if (FHandle == reinterpret_cast<iconv_t>(-1))
            throw EInvalidData("Code page conversion " + from + " to " + to + " is not available");
    }
    ~TConverter() { iconv_close(FHandle); }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    // Converts one character or sequence at a time; false at a sequence it cannot convert.
    bool Convert(const char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[64];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        // iconv advances in and inLeft past whatever it converted. When it fails, in is left at
        // the offending sequence.
        const std::size_t result =
            iconv(FHandle, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // E2BIG only means the 64-byte buffer filled up. The caller loops and converts the rest,
        // so only other errors count as failure.
        return result != static_cast<std::size_t>(-1) || errno == E2BIG;
    }

private:
    iconv_t FHandle;
};

// For example, code page 1252 becomes the iconv name CP1252.
std::string CodePageName(int codePage) {
    return "CP" + std::to_string(codePage);
}

// The result is the lead byte plus the UTF-8 continuation bytes after it (those of the form
// 10xxxxxx). It is capped at 4 bytes and at the bytes left, so the message shows the whole
// character.
std::string CharacterAt(const char* at, std::size_t left) {
    std::size_t length = 1;
    while (length < left && length < 4 && (static_cast<unsigned char>(at[length]) & 0xC0) == 0x80)
        ++length;
    return std::string(at, length);
}

} // namespace

std::string Utf8ToAnsi(const std::string& text, int codePage, const std::string& what) {
    TConverter converter(CodePageName(codePage), "UTF-8");
    const char* in = text.data();
    std::size_t left = text.size();
    std::string out;
    // Both an unconvertible character and an incomplete final sequence end the loop with the
    // error.
    while (left > 0) {
        if (!converter.Convert(in, left, out))
            throw EInvalidData(what + ": the character \"" + CharacterAt(in, left) +
                               "\" cannot be written in code page " + std::to_string(codePage));
    }
    return out;
}

std::string AnsiToUtf8(const std::string& text, int codePage) {
    TConverter converter("UTF-8", CodePageName(codePage));
    const char* in = text.data();
    std::size_t left = text.size();
    std::string out;
    while (left > 0) {
        // One byte is skipped after appending U+FFFD so that the loop always advances past a byte
        // it cannot convert.
        if (!converter.Convert(in, left, out)) {
            out += "\xEF\xBF\xBD";
            ++in;
            --left;
        }
    }
    return out;
}

} // namespace vq::tool
