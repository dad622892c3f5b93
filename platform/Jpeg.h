#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vq {

// A decoded picture: rows top to bottom, 3 bytes (R, G, B) a pixel.
struct TRgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

// Decodes the bytes of a JPEG file; raises EJPEG with the decoder's error number.
TRgbImage DecodeJpeg(const std::uint8_t* data, std::size_t size);

} // namespace vq
