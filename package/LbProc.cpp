#include "package/LbProc.h"

#include "platform/Crypto.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vq {

namespace {

constexpr std::int64_t Block = TAesCipher::BlockSize;
// Whole blocks move through this buffer: the cipher works block by block, the system calls
// don't have to.
constexpr std::int64_t ChunkBlocks = 65536;

// Passes blockCount whole blocks through the cipher. The blocks that arrived before a short
// read are written; then the short read raises.
void TransformWholeBlocks(TStream& input, TStream& output, TAesCipher& cipher, bool encrypt,
                          std::int64_t blockCount) {
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min(blockCount, ChunkBlocks) * Block));
    while (blockCount > 0) {
        const std::int64_t wanted = std::min(blockCount, ChunkBlocks);
        const std::int64_t delivered = input.Read(buffer.data(), wanted * Block);
        const std::int64_t whole = std::max<std::int64_t>(delivered, 0) / Block;
        if (encrypt)
            cipher.EncryptBlocks(buffer.data(), static_cast<std::size_t>(whole));
        else
            cipher.DecryptBlocks(buffer.data(), static_cast<std::size_t>(whole));
        output.WriteBuffer(buffer.data(), whole * Block);
        if (whole < wanted)
            throw ECipherException();
        blockCount -= wanted;
    }
}

void EncryptFinalBlock(TStream& input, TStream& output, TAesCipher& cipher, std::int64_t rest) {
    std::array<std::uint8_t, Block> block{};
    if (input.Read(block.data(), rest) != rest)
        throw ECipherException();
    block[Block - 1] = static_cast<std::uint8_t>(rest);
    cipher.EncryptBlocks(block.data(), 1);
    output.WriteBuffer(block.data(), Block);
}

void DecryptFinalBlock(TStream& input, TStream& output, TAesCipher& cipher) {
    std::array<std::uint8_t, Block> block{};
    if (input.Read(block.data(), Block) != Block)
        throw ECipherException();
    cipher.DecryptBlocks(block.data(), 1);
    // Only a wrong key or damaged content gives a count beyond the block.
    const std::uint8_t count = block[Block - 1];
    if (count >= Block)
        throw ECipherException();
    output.WriteBuffer(block.data(), count);
}

} // namespace

void CryptStream(TStream& input, TStream& output, const std::uint8_t* key, std::int32_t keyLength,
                 bool encrypt) {
    TAesCipher cipher(key, static_cast<std::size_t>(std::max(keyLength, 0)));
    const std::int64_t size = input.GetSize();
    const std::int64_t wholeBlocks = size / Block;
    if (encrypt) {
        TransformWholeBlocks(input, output, cipher, true, wholeBlocks);
        EncryptFinalBlock(input, output, cipher, size % Block);
    } else {
        TransformWholeBlocks(input, output, cipher, false,
                             std::max<std::int64_t>(wholeBlocks - 1, 0));
        DecryptFinalBlock(input, output, cipher);
    }
}

} // namespace vq
