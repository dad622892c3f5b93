#pragma once

#include "platform/Errors.h"
#include "platform/Streams.h"

#include <cstdint>

namespace vq {

class ECipherException : public EInvalidData {
public:
    ECipherException() : EInvalidData("Invalid file format") {}
};

// Encrypts or decrypts the whole input from its position into the output, AES in electronic
// codebook mode. The plaintext's last block holds its remaining 0..15 bytes, zeros, and their
// count in byte 15, so the stored size is always one block more than the whole blocks.
void CryptStream(TStream& input, TStream& output, const std::uint8_t* key, std::int32_t keyLength,
                 bool encrypt);

// The stored size of a file of size bytes.
constexpr std::int64_t StoredSize(std::int64_t size) {
    return 16 * (size / 16 + 1);
}

} // namespace vq
