/*
 * Implements TAesCipher on OpenSSL's EVP interface in ECB mode with padding turned off. It keeps
 * separate encrypt and decrypt contexts, both prepared once with the key in the constructor. Each
 * call transforms whole blocks in place, and RandomBytes comes from RAND_bytes.
 */
#include "platform/Crypto.h"
#include "platform/Errors.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace vq {

namespace {

// The key length picks AES-128, 192 or 256. The check runs before any context is set up, so a bad
// length throws EInvalidData.
const EVP_CIPHER* CipherForKeyLength(std::size_t keyLength) {
    switch (keyLength) {
    case 16:
        return EVP_aes_128_ecb();
    case 24:
        return EVP_aes_192_ecb();
    case 32:
        return EVP_aes_256_ecb();
    default:
        throw EInvalidData("Invalid key length " + std::to_string(keyLength));
    }
}

struct TCipherContext {
    // The context is freed when TCipherContext is destroyed, including when the cipher's
    // constructor throws.
    EVP_CIPHER_CTX* Context = EVP_CIPHER_CTX_new();
    ~TCipherContext() { EVP_CIPHER_CTX_free(Context); }
};

} // namespace

struct TAesCipher::TImpl {
    TCipherContext Encrypt;
    TCipherContext Decrypt;
};

TAesCipher::TAesCipher(const std::uint8_t* key, std::size_t keyLength)
    : FImpl(std::make_unique<TImpl>()) {
    const EVP_CIPHER* cipher = CipherForKeyLength(keyLength);
    // A context that could not be allocated is caught here along with a failed initialisation.
    if (!FImpl->Encrypt.Context || !FImpl->Decrypt.Context ||
        EVP_EncryptInit_ex(FImpl->Encrypt.Context, cipher, nullptr, key, nullptr) != 1 ||
        EVP_DecryptInit_ex(FImpl->Decrypt.Context, cipher, nullptr, key, nullptr) != 1)
        throw Exception("The AES cipher could not be prepared");
    // Without padding, each update emits exactly as many bytes as it is given, so the in-place
    // transform writes only inside the caller's blocks.
    EVP_CIPHER_CTX_set_padding(FImpl->Encrypt.Context, 0);
    EVP_CIPHER_CTX_set_padding(FImpl->Decrypt.Context, 0);
}

TAesCipher::~TAesCipher() = default;

namespace {
void Transform(EVP_CIPHER_CTX* context, std::uint8_t* blocks, std::size_t blockCount) {
    // Bounded chunks keep the length inside OpenSSL's int.
    constexpr std::size_t ChunkBlocks = 1 << 20;
    while (blockCount > 0) {
        const std::size_t n = blockCount < ChunkBlocks ? blockCount : ChunkBlocks;
        int written = 0;
        if (EVP_CipherUpdate(context, blocks, &written, blocks,
                             static_cast<int>(n * TAesCipher::BlockSize)) != 1)
            throw Exception("The AES cipher failed");
        blocks += n * TAesCipher::BlockSize;
        blockCount -= n;
    }
}
} // namespace

void TAesCipher::EncryptBlocks(std::uint8_t* blocks, std::size_t blockCount) {
    Transform(FImpl->Encrypt.Context, blocks, blockCount);
}

void TAesCipher::DecryptBlocks(std::uint8_t* blocks, std::size_t blockCount) {
    Transform(FImpl->Decrypt.Context, blocks, blockCount);
}

void RandomBytes(std::uint8_t* buffer, std::size_t count) {
    if (RAND_bytes(buffer, static_cast<int>(count)) != 1)
        throw Exception("No random bytes could be had");
}

} // namespace vq
