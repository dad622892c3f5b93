/*
 * Checks the platform's AES block cipher and random byte source against fixed expectations.
 * FromHex turns hex strings into bytes, which go to TAesCipher to be enciphered in place in whole
 * 16-byte blocks and are then compared with the expected bytes. The known-answer vectors run once
 * per key length through a parameterised suite. Further cases check that blocks are independent,
 * that other key lengths are rejected and that RandomBytes fills its whole buffer.
 */
#include "platform/Crypto.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vq {
namespace {

// Reads two hex digits per byte from the start. A trailing odd digit is dropped because the loop
// needs i + 1 inside the string, so "abc" gives the one byte 0xab.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

struct TAesVector {
    const char* Name;
    const char* Key;
    const char* Cipher;
};

// Lets the test framework print a case by its name instead of its raw fields.
void PrintTo(const TAesVector& v, std::ostream* os) {
    *os << v.Name;
}

// FIPS-197 appendix C: the plaintext 00112233...ff under the keys 000102... of each length.
const char* const Plain = "00112233445566778899aabbccddeeff";

class AesWin32KnownAnswer : public testing::TestWithParam<TAesVector> {};

TEST_P(AesWin32KnownAnswer, EncryptsAndDecryptsTheVector) {
    const auto key = FromHex(GetParam().Key);
    TAesCipher cipher(key.data(), key.size());
    auto block = FromHex(Plain);
    // The block is enciphered in place, so the same vector then holds the ciphertext, and after
    // decryption it must hold the plaintext again.
    cipher.EncryptBlocks(block.data(), 1);
    EXPECT_EQ(block, FromHex(GetParam().Cipher));
    cipher.DecryptBlocks(block.data(), 1);
    EXPECT_EQ(block, FromHex(Plain));
}

INSTANTIATE_TEST_SUITE_P(
    Fips197, AesWin32KnownAnswer,
    testing::Values(TAesVector{"Aes128", "000102030405060708090a0b0c0d0e0f",
                               "69c4e0d86a7b0430d8cdb78070b4c55a"},
                    TAesVector{"Aes192", "000102030405060708090a0b0c0d0e0f1011121314151617",
                               "dda97ca4864cdfe06eaf70a0ec0d7191"},
                    TAesVector{"Aes256",
                               "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
                               "8ea2b7ca516745bfeafc49904b496089"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Electronic codebook: equal blocks give equal ciphertext wherever they stand.
TEST(AesWin32, EachBlockIsEncipheredOnItsOwn) {
    const auto key = FromHex("000102030405060708090a0b0c0d0e0f");
    TAesCipher cipher(key.data(), key.size());
    std::vector<std::uint8_t> blocks;
    for (int i = 0; i < 3; ++i) {
        const auto plain = FromHex(Plain);
        blocks.insert(blocks.end(), plain.begin(), plain.end());
    }
    // Three copies of one plaintext block; each 16-byte slice, at offsets 0, 16 and 32, must equal
    // the single-block answer.
    cipher.EncryptBlocks(blocks.data(), 3);
    const auto expected = FromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), blocks.begin() + 16 * i)) << i;
    cipher.DecryptBlocks(blocks.data(), 3);
    EXPECT_TRUE(std::equal(blocks.begin() + 32, blocks.end(), FromHex(Plain).begin()));
}

TEST(AesWin32, OtherKeyLengthsAreInvalidData) {
    // A 40-byte buffer covers every length tried, so only the length decides. 15 and 17 lie either
    // side of 16, and 31 and 33 either side of 32.
    const std::vector<std::uint8_t> key(40, 1);
    for (const std::size_t length : {0u, 8u, 15u, 17u, 31u, 33u, 40u})
        EXPECT_THROW(TAesCipher(key.data(), length), EInvalidData) << length;
}

TEST(RandomBytesWin32, FillsTheWholeBufferWithFreshBytes) {
    // Both buffers start zeroed, so a call that wrote nothing would leave them equal.
    std::vector<std::uint8_t> first(64, 0);
    std::vector<std::uint8_t> second(64, 0);
    RandomBytes(first.data(), first.size());
    RandomBytes(second.data(), second.size());
    EXPECT_NE(first, second);
    // 16 zero bytes at the end by chance: once in 2^128 runs.
    EXPECT_FALSE(std::all_of(first.end() - 16, first.end(), [](std::uint8_t b) { return b == 0; }));
}

} // namespace
} // namespace vq
