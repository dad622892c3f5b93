/*
 * Runs AES in ECB mode without padding through CNG, and draws random bytes from the system
 * generator. The constructor checks the key length, then TImpl::Prepare opens the provider, sets
 * ECB, sizes the key object and builds the key. TImpl owns all of these, and its destructor
 * releases them. EncryptBlocks and DecryptBlocks share one chunked in-place loop and work on whole
 * 16-byte blocks only; they need a constructed cipher.
 */
#include "platform/Crypto.h"
#include "platform/Errors.h"
#include "platform/win32/Win32Handles.h"

#include <bcrypt.h>

#include <string>
#include <vector>

namespace vq {

namespace {

bool IsAesKeyLength(std::size_t keyLength) {
    // 128-, 192- and 256-bit keys; any other length is refused before CNG is touched.
    return keyLength == 16 || keyLength == 24 || keyLength == 32;
}

// CNG takes 32-bit lengths; large runs go through in bounded pieces.
constexpr std::size_t ChunkBlocks = 1 << 20;

} // namespace

struct TAesCipher::TImpl {
    BCRYPT_ALG_HANDLE Algorithm = nullptr;
    BCRYPT_KEY_HANDLE Key = nullptr;
    // The key object lives in memory the cipher owns; it must outlast the key handle.
    std::vector<UCHAR> KeyObject;

    // The key is destroyed before its provider is closed, and the key object vector is freed only
    // after both.
    ~TImpl() {
        if (Key)
            BCryptDestroyKey(Key);
        if (Algorithm)
            BCryptCloseAlgorithmProvider(Algorithm, 0);
    }

    bool Prepare(const std::uint8_t* key, std::size_t keyLength);
};

// A failed step returns false with the handles opened so far still set; the destructor releases
// them when the constructor throws.
bool TAesCipher::TImpl::Prepare(const std::uint8_t* key, std::size_t keyLength) {
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&Algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0)))
        return false;
    // The property takes bytes. sizeof the wide literal includes its terminator, which CNG expects
    // in the length.
    auto* mode = reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_ECB));
    if (!BCRYPT_SUCCESS(BCryptSetProperty(Algorithm, BCRYPT_CHAINING_MODE, mode,
                                          sizeof(BCRYPT_CHAIN_MODE_ECB), 0)))
        return false;
    DWORD objectLength = 0;
    ULONG written = 0;
    // CNG reports how large the key object must be, and the vector is sized to match.
    if (!BCRYPT_SUCCESS(BCryptGetProperty(Algorithm, BCRYPT_OBJECT_LENGTH,
                                          reinterpret_cast<PUCHAR>(&objectLength),
                                          sizeof(objectLength), &written, 0)))
        return false;
    KeyObject.resize(objectLength);
    return BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(Algorithm, &Key, KeyObject.data(),
                                                     objectLength, const_cast<PUCHAR>(key),
                                                     static_cast<ULONG>(keyLength), 0));
}

TAesCipher::TAesCipher(const std::uint8_t* key, std::size_t keyLength)
    : FImpl(std::make_unique<TImpl>()) {
    // An invalid length throws before Prepare, so no provider is opened for it.
    if (!IsAesKeyLength(keyLength))
        throw EInvalidData("Invalid key length " + std::to_string(keyLength));
    if (!FImpl->Prepare(key, keyLength))
        throw Exception("The AES cipher could not be prepared");
}

// Defaulted here, where TImpl is complete, so the unique_ptr can destroy it.
TAesCipher::~TAesCipher() = default;

namespace {

using TCipherCall = NTSTATUS(WINAPI*)(BCRYPT_KEY_HANDLE, PUCHAR, ULONG, void*, PUCHAR, ULONG,
                                      PUCHAR, ULONG, ULONG*, ULONG);

// ECB with no padding transforms in place: each block only ever depends on itself.
void Transform(TCipherCall call, BCRYPT_KEY_HANDLE key, std::uint8_t* blocks,
               std::size_t blockCount) {
    while (blockCount > 0) {
        // Chunks of 2^20 blocks are 16 MiB each, well within a ULONG. A count of zero does
        // nothing.
        const std::size_t n = blockCount < ChunkBlocks ? blockCount : ChunkBlocks;
        const auto length = static_cast<ULONG>(n * TAesCipher::BlockSize);
        ULONG done = 0;
        // The same buffer is passed as input and output, and the call must report the full length
        // as done.
        if (!BCRYPT_SUCCESS(
                call(key, blocks, length, nullptr, nullptr, 0, blocks, length, &done, 0)) ||
            done != length)
            throw Exception("The AES cipher failed");
        blocks += length;
        blockCount -= n;
    }
}

} // namespace

void TAesCipher::EncryptBlocks(std::uint8_t* blocks, std::size_t blockCount) {
    Transform(BCryptEncrypt, FImpl->Key, blocks, blockCount);
}

void TAesCipher::DecryptBlocks(std::uint8_t* blocks, std::size_t blockCount) {
    Transform(BCryptDecrypt, FImpl->Key, blocks, blockCount);
}

void RandomBytes(std::uint8_t* buffer, std::size_t count) {
    // Requests go through in pieces of at most 1 GiB because BCryptGenRandom takes a ULONG count.
    constexpr std::size_t Chunk = 1 << 30;
    while (count > 0) {
        const std::size_t n = count < Chunk ? count : Chunk;
        // A null algorithm handle together with this flag selects the system's preferred
        // generator.
        if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, buffer, static_cast<ULONG>(n),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
            throw Exception("No random bytes could be had");
        buffer += n;
        count -= n;
    }
}

} // namespace vq
