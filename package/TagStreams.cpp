/*
 * Reads and writes tagged values. Each value is a 32-bit little-endian tag, a one-byte type and
 * the payload; strings and binaries carry a 32-bit length prefix, and groups are closed by the
 * end-marker tag. Writers append at the stream's position. Readers call NextTag, then either the
 * read method for TagType or SkipValue, and each read consumes only what the stream delivers.
 * ReadPackageOffset and FindTagStream locate a tag stream through the fixed offset field before
 * reading begins.
 */
#include "package/TagStreams.h"

#include <algorithm>
#include <vector>

namespace vq {

namespace {

template <typename T> void WriteLittleEndian(TStream& stream, T value) {
    std::uint8_t bytes[sizeof(T)];
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    stream.WriteBuffer(bytes, sizeof(T));
}

// Reads what the stream delivers; bytes it doesn't deliver stay zero.
std::uint32_t ReadLittleEndian32(TStream& stream, std::int64_t* delivered = nullptr) {
    std::uint8_t bytes[4] = {};
    const std::int64_t n = stream.Read(bytes, 4);
    if (delivered)
        *delivered = n;
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

void TTagStreamAdapter::WriteMagic(std::uint32_t magic) {
    WriteLittleEndian(Stream, magic);
}

void TTagStreamAdapter::WriteTagHeader(std::int32_t tag, std::uint8_t type) {
    WriteLittleEndian(Stream, static_cast<std::uint32_t>(tag));
    Stream.WriteBuffer(&type, 1);
}

void TTagStreamAdapter::WriteBoolean(std::int32_t tag, bool value) {
    WriteTagHeader(tag, ttBoolean);
    const std::uint8_t byte = value ? 1 : 0;
    Stream.WriteBuffer(&byte, 1);
}

void TTagStreamAdapter::WriteInteger(std::int32_t tag, std::int32_t value) {
    WriteTagHeader(tag, ttInteger);
    WriteLittleEndian(Stream, static_cast<std::uint32_t>(value));
}

void TTagStreamAdapter::WriteString(std::int32_t tag, const std::string& text) {
    WriteTagHeader(tag, ttString);
    WriteLittleEndian(Stream, static_cast<std::uint32_t>(text.size()));
    Stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

void TTagStreamAdapter::WriteStream(std::int32_t tag, TStream& source, std::int32_t count) {
    WriteTagHeader(tag, ttBinary);
    WriteLittleEndian(Stream, static_cast<std::uint32_t>(count));
    constexpr std::int32_t BufferSize = 4096;
    std::uint8_t buffer[BufferSize];
    while (count > 0) {
        const std::int32_t chunk = std::min(count, BufferSize);
        source.ReadBuffer(buffer, chunk);
        Stream.WriteBuffer(buffer, chunk);
        count -= chunk;
    }
}

bool TTagStreamAdapter::CheckMagic(std::uint32_t magic) {
    std::int64_t delivered = 0;
    const std::uint32_t value = ReadLittleEndian32(Stream, &delivered);
    // A file with fewer than four bytes left here fails even when the zero-filled value would
    // match.
    return delivered == 4 && value == magic;
}

bool TTagStreamAdapter::NextTag() {
    std::int64_t delivered = 0;
    TagId = static_cast<std::int32_t>(ReadLittleEndian32(Stream, &delivered));
    // A stream that runs out mid-header reads as the end, not as an error.
    if (delivered < 4)
        return false;
    if (Stream.Read(&TagType, 1) != 1)
        return false;
    // The end marker's type byte is consumed too, so the next header starts right after it.
    return TagId != EndMarkerTag;
}

void TTagStreamAdapter::SkipValue() {
    switch (TagType) {
    case ttGroup:
        // Nested groups recurse, reading tags until their end marker or the stream's end.
        while (NextTag())
            SkipValue();
        break;
    case ttBoolean:
    case ttByte:
        SkipForward(1);
        break;
    case ttWord:
        SkipForward(2);
        break;
    case ttInteger:
    case ttLongWord:
        SkipForward(4);
        break;
    case ttInt64:
        SkipForward(8);
        break;
    case ttString:
    case ttBinary:
        SkipForward(static_cast<std::int32_t>(ReadLittleEndian32(Stream)));
        break;
    // An unknown type skips nothing, so the bytes that follow are read as the next tag header.
    default:
        break;
    }
}

bool TTagStreamAdapter::ReadBoolean() {
    std::uint8_t byte = 0;
    Stream.Read(&byte, 1);
    return byte != 0;
}

std::int32_t TTagStreamAdapter::ReadInteger() {
    return static_cast<std::int32_t>(ReadLittleEndian32(Stream));
}

std::int32_t TTagStreamAdapter::ReadCount() {
    const auto count = static_cast<std::int32_t>(ReadLittleEndian32(Stream));
    // With 10 bytes left, a stored count of 50 gives 10 and -3 gives 0.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, BytesLeft()));
}

std::string TTagStreamAdapter::ReadString() {
    std::string text(static_cast<std::size_t>(ReadCount()), '\0');
    // The string shrinks to what Read actually delivered.
    text.resize(static_cast<std::size_t>(Stream.Read(text.data(), std::ssize(text))));
    return text;
}

void TTagStreamAdapter::SkipForward(std::int64_t count) {
    // Zero or negative counts leave the stream where it is.
    if (count > 0)
        Stream.Seek(count, TSeekOrigin::soCurrent);
}

std::int64_t TTagStreamAdapter::BytesLeft() {
    return std::max<std::int64_t>(Stream.GetSize() - Stream.GetPosition(), 0);
}

bool ReadPackageOffset(TStream& stream, std::uint32_t& offset) {
    stream.SetPosition(PackageOffsetField);
    std::int64_t delivered = 0;
    offset = ReadLittleEndian32(stream, &delivered);
    // The field is read from PackageOffsetField whatever the stream's position was before.
    return delivered == 4;
}

bool FindTagStream(TStream& stream, TTagStreamAdapter& adapter, std::uint32_t magic) {
    std::uint32_t offset = 0;
    if (!ReadPackageOffset(stream, offset))
        return false;
    // The offset counts from the start of the file.
    stream.SetPosition(offset);
    return adapter.CheckMagic(magic);
}

} // namespace vq
