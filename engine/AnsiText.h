#pragma once

#include <string>

// Text helpers over the 8-bit strings of packages (Windows code page 1252 rules).
namespace vq {

std::string AnsiUpperCase(const std::string& text);
// Lower-cases A to Z only, leaving every other byte.
std::string AsciiLowerCase(const std::string& text);
// Replaces every occurrence of name, found without regard to case, in one sweep.
std::string ReplaceIgnoringCase(const std::string& text, const std::string& name,
                                const std::string& value);
// Removes leading and trailing blanks and control characters.
std::string Trim(const std::string& text);

// The folder part of a path, up to and including its last backslash; empty without one.
std::string ExtractFilePath(const std::string& path);
// The part after the last backslash.
std::string ExtractFileName(const std::string& path);

} // namespace vq
