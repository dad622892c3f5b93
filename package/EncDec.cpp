/*
 * Packs bytes into text and back with the bit layout of base64 but the characters of TextAlphabet,
 * whose index 64 pads. Encoding turns each group of up to three bytes into four characters.
 * Decoding reverses this through a lookup table built once, treating unknown characters as index 0
 * and characters missing at the end as padding.
 */
#include "package/EncDec.h"

#include <array>
#include <cstdint>

namespace vq {

const char* const TextAlphabet =
    "yDMu+QaVN8kRtdznSlxB92mZU1P7wb0Y/4CjKEAL6gXpcs3fqJeoWi5IvOHGrFhT=";

namespace {

constexpr int PadIndex = 64;

// Index of each character in the alphabet; characters outside it count as 0.
const std::array<std::uint8_t, 256>& IndexTable() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int i = 0; i <= PadIndex; ++i)
            t[static_cast<unsigned char>(TextAlphabet[i])] = static_cast<std::uint8_t>(i);
        return t;
    }();
    return table;
}

} // namespace

std::string EncodeText(const std::string& text) {
    std::string result;
    // Four characters for each started group of three bytes: 4 bytes reserve 8.
    result.reserve(4 * ((text.size() + 2) / 3));
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const bool has1 = i + 1 < text.size(), has2 = i + 2 < text.size();
        const auto b1 = has1 ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto b2 = has2 ? static_cast<unsigned char>(text[i + 2]) : 0;
        result += TextAlphabet[b0 >> 2];
        result += TextAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        // A one-byte input such as 0x41 gives indices 16 and 16, then two pads.
        result += TextAlphabet[has1 ? ((b1 & 15) << 2) | (b2 >> 6) : PadIndex];
        result += TextAlphabet[has2 ? b2 & 63 : PadIndex];
    }
    return result;
}

std::string DecodeText(const std::string& encoded) {
    const auto& table = IndexTable();
    const std::size_t length = encoded.size();
    auto indexAt = [&](std::size_t position) -> int {
        return position < length ? table[static_cast<unsigned char>(encoded[position])] : PadIndex;
    };
    std::string result;
    result.reserve(length);
    // Groups start while at least two characters remain: a single leftover character of
    // an input of 4k + 1 characters holds no whole byte and is ignored.
    for (std::size_t p = 0; p + 1 < length; p += 4) {
        const int i0 = indexAt(p), i1 = indexAt(p + 1), i2 = indexAt(p + 2), i3 = indexAt(p + 3);
        // The masks drop the pad's extra bit, since 64 & 63 is 0, so a group always yields its
        // first byte, and a pad in the third or fourth place stops it after one or two bytes.
        result += static_cast<char>(((i0 & 63) << 2) | ((i1 & 48) >> 4));
        if (i2 == PadIndex)
            continue;
        result += static_cast<char>(((i1 & 15) << 4) | ((i2 & 60) >> 2));
        if (i3 == PadIndex)
            continue;
        result += static_cast<char>(((i2 & 3) << 6) | (i3 & 63));
    }
    return result;
}

} // namespace vq
