#pragma once

#include <string>

namespace vq::tool {

// Converts UTF-8 text to the 8-bit code page the package stores (1252 and the like); a
// character the code page cannot hold raises EInvalidData naming what is converted.
std::string Utf8ToAnsi(const std::string& text, int codePage, const std::string& what);

// Converts package text to UTF-8 for display; bytes the code page leaves undefined are
// shown as U+FFFD.
std::string AnsiToUtf8(const std::string& text, int codePage);

} // namespace vq::tool
