#pragma once

#include "platform/Streams.h"

#include <cstdint>
#include <string>

namespace vq {

// Offset 136 of the installer and of the uninstaller holds where its tag stream begins.
constexpr std::int64_t PackageOffsetField = 136;

// Four ASCII characters in file order, compared as one little-endian word.
constexpr std::uint32_t MakeMagic(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

enum TTagType : std::uint8_t {
    ttGroup = 0,
    ttBoolean = 1,
    ttByte = 2,
    ttWord = 3,
    ttInteger = 4,
    ttLongWord = 5,
    ttInt64 = 6,
    ttString = 7,
    ttBinary = 8,
};

constexpr std::int32_t EndMarkerTag = -1;

// Numbered, typed values on a byte stream, read and written at the stream's position.
// The adapter neither owns nor seeks the stream absolutely.
class TTagStreamAdapter {
public:
    explicit TTagStreamAdapter(TStream& stream) : Stream(stream) {}

    void WriteMagic(std::uint32_t magic);
    void WriteTagHeader(std::int32_t tag, std::uint8_t type);
    void WriteEndMarker() { WriteTagHeader(EndMarkerTag, ttGroup); }
    void WriteBoolean(std::int32_t tag, bool value);
    void WriteInteger(std::int32_t tag, std::int32_t value);
    void WriteString(std::int32_t tag, const std::string& text);
    void WriteStream(std::int32_t tag, TStream& source, std::int32_t count);

    bool CheckMagic(std::uint32_t magic);
    bool NextTag();
    void SkipValue();
    bool ReadBoolean();
    std::int32_t ReadInteger();
    std::string ReadString();
    // The count of a string or binary value, cut to what the stream still holds;
    // a negative count reads as 0.
    std::int32_t ReadCount();

    TStream& Stream;
    std::uint8_t TagType = 0;
    std::int32_t TagId = 0;

private:
    void SkipForward(std::int64_t count);
    std::int64_t BytesLeft();
};

// Reads the package offset field; nothing when the file is too short to hold it.
bool ReadPackageOffset(TStream& stream, std::uint32_t& offset);
// Places the stream at its tag stream and tells whether the magic is there.
bool FindTagStream(TStream& stream, TTagStreamAdapter& adapter, std::uint32_t magic);

} // namespace vq
