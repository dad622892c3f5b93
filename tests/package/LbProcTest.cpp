/*
 * Tests the AES cipher and CryptStream, which encrypts or decrypts a whole stream block by block.
 * Crypt runs CryptStream between memory streams with the FIPS-197 example key. The stored form is
 * the plaintext in 16-byte blocks plus a final block whose last byte counts the data bytes in it.
 * Small stream subclasses count reads or cap writes to check how the routine treats its input and
 * output.
 */
#include "package/LbProc.h"

#include "platform/Crypto.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

using test::TBytes;

const std::uint8_t FipsKey[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                  0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};

TEST(AesCipher, PassesTheFips197Aes128KnownAnswer) {
    TBytes block = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                    0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    const TBytes plain = block;
    const TBytes expected = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                             0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
    TAesCipher cipher(FipsKey, 16);
    cipher.EncryptBlocks(block.data(), 1);
    EXPECT_EQ(block, expected);
    cipher.DecryptBlocks(block.data(), 1);
    EXPECT_EQ(block, plain);
}

TEST(AesCipher, RefusesKeysOfOtherLengths) {
    EXPECT_THROW(TAesCipher(FipsKey, 15), EInvalidData);
    EXPECT_THROW(TAesCipher(FipsKey, 20), EInvalidData);
}

TBytes Pattern(std::size_t n) {
    TBytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return bytes;
}

TBytes Crypt(const TBytes& input, bool encrypt) {
    TMemoryStream in(input), out;
    CryptStream(in, out, FipsKey, 16, encrypt);
    return out.Bytes();
}

class CryptStreamSizes : public testing::TestWithParam<std::size_t> {};

// The stored size is 16 * (n / 16 + 1): 0 and 15 store 16 bytes, 16 and 17 store 32, and 40 stores
// 48. A multiple of 16 still gets a final block, which holds count 0.
TEST_P(CryptStreamSizes, StoresOneBlockMoreThanTheWholeBlocksAndComesBack) {
    const std::size_t n = GetParam();
    const TBytes stored = Crypt(Pattern(n), true);
    EXPECT_EQ(stored.size(), 16 * (n / 16 + 1));
    EXPECT_EQ(static_cast<std::int64_t>(stored.size()), StoredSize(static_cast<std::int64_t>(n)));
    EXPECT_EQ(Crypt(stored, false), Pattern(n));

    TBytes last(stored.end() - 16, stored.end());
    TAesCipher(FipsKey, 16).DecryptBlocks(last.data(), 1);
    EXPECT_EQ(last[15], n % 16) << "the final block's count";
}

INSTANTIATE_TEST_SUITE_P(FinalBlock, CryptStreamSizes,
                         testing::Values(0, 1, 15, 16, 17, 40, 100000));

// Equal plaintext blocks give equal ciphertext blocks, so each block is encrypted on its own
// without chaining.
TEST(CryptStream, EncryptsBlockByBlockWithoutChaining) {
    const TBytes twoEqualBlocks(32, 0x5A);
    const TBytes stored = Crypt(twoEqualBlocks, true);
    EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + 16, stored.begin() + 16));
}

// Counts what the cipher routine asks of its input.
class TCountingReader : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    // Delivered is the sum of bytes actually returned, not of bytes asked for.
    std::int64_t Read(void* buffer, std::int64_t count) override {
        const std::int64_t n = TMemoryStream::Read(buffer, count);
        Delivered += n;
        return n;
    }
    std::int64_t Delivered = 0;
};

// The 20 plaintext bytes store as 32, and eight junk bytes make 40, which is not a whole number of
// blocks. Only the 32 bytes of whole blocks are read, and the output is still the original 20
// bytes.
TEST(CryptStream, DecryptingFortyBytesNeverReadsTheLastEight) {
    TBytes input = Crypt(Pattern(20), true);
    ASSERT_EQ(input.size(), 32u);
    input.resize(40, 0xEE);
    TCountingReader in(input);
    TMemoryStream out;
    CryptStream(in, out, FipsKey, 16, false);
    EXPECT_EQ(in.Delivered, 32);
    EXPECT_EQ(out.Bytes(), Pattern(20));
}

TEST(CryptStream, InputShorterThanABlockRaisesAndWritesNothing) {
    TMemoryStream in(TBytes(15)), out;
    try {
        CryptStream(in, out, FipsKey, 16, false);
        FAIL() << "no exception";
    } catch (const ECipherException& e) {
        EXPECT_STREQ(e.what(), "Invalid file format");
    }
    EXPECT_EQ(out.GetSize(), 0);
}

// A final count of 16 cannot fit the 15 data bytes of a block, so it is rejected and nothing is
// written.
TEST(CryptStream, FinalCountBeyondTheBlockRaises) {
    TBytes block(16, 0);
    block[15] = 16;
    TAesCipher(FipsKey, 16).EncryptBlocks(block.data(), 1);
    TMemoryStream in(block), out;
    EXPECT_THROW(CryptStream(in, out, FipsKey, 16, false), ECipherException);
    EXPECT_EQ(out.GetSize(), 0);
}

// A stream whose device fills up after a number of bytes.
class TFullDisk : public TMemoryStream {
public:
    explicit TFullDisk(std::int64_t room) : FRoom(room) {}
    // Writes are accepted only until the stream holds room bytes; after that the count returned
    // falls short, as on a full device.
    std::int64_t Write(const void* buffer, std::int64_t count) override {
        const std::int64_t n = std::min(count, FRoom - GetSize());
        return n > 0 ? TMemoryStream::Write(buffer, n) : 0;
    }

private:
    std::int64_t FRoom;
};

// The 100-byte plaintext exceeds each room of 0, 50 and 99 bytes, so every run meets a short
// write.
TEST(CryptStream, AShortWriteRaisesInsteadOfLeavingATruncatedFile) {
    const TBytes stored = Crypt(Pattern(100), true);
    for (const std::int64_t room : {0, 50, 99}) {
        TMemoryStream in(stored);
        TFullDisk out(room);
        EXPECT_THROW(CryptStream(in, out, FipsKey, 16, false), EWriteError) << room;
    }
}

} // namespace
} // namespace vq
