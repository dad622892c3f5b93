#pragma once

#include <string>

namespace vq {

// Every string value of a package or an uninstall record is stored in this form: the bit
// packing of base64 over the system's own 65-character alphabet (the last one pads).
std::string EncodeText(const std::string& text);
std::string DecodeText(const std::string& encoded);

extern const char* const TextAlphabet;

} // namespace vq
