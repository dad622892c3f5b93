#pragma once

#include "platform/Streams.h"

#include <cstdint>
#include <vector>

namespace vq {

// The banner: the JPEG file's bytes exactly as loaded, checked by decoding them once.
// Saving writes the same bytes back.
class TJpegPicture {
public:
    bool Empty() const { return FBytes.empty(); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }

    // Raises EJPEG when the bytes are not a JPEG file; the picture is unchanged then.
    void LoadFromBytes(std::vector<std::uint8_t> bytes);
    // Reads count bytes from the stream's position ("Stream read error" when fewer are left).
    void LoadFromStream(TStream& stream, std::int64_t count);
    void SaveToStream(TStream& stream) const;

private:
    std::vector<std::uint8_t> FBytes;
    int FWidth = 0;
    int FHeight = 0;
};

} // namespace vq
