#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vq {

// The AES block cipher (FIPS-197) in electronic codebook mode: every 16-byte block on its own.
// Keys of 16, 24 or 32 bytes; any other length raises EInvalidData.
class TAesCipher {
public:
    static constexpr std::size_t BlockSize = 16;

    TAesCipher(const std::uint8_t* key, std::size_t keyLength);
    ~TAesCipher();
    TAesCipher(const TAesCipher&) = delete;
    TAesCipher& operator=(const TAesCipher&) = delete;

    // Transform blockCount consecutive blocks in place.
    void EncryptBlocks(std::uint8_t* blocks, std::size_t blockCount);
    void DecryptBlocks(std::uint8_t* blocks, std::size_t blockCount);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// Fills buffer with bytes from the operating system's cryptographic random source.
void RandomBytes(std::uint8_t* buffer, std::size_t count);

} // namespace vq
