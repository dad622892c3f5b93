/*
 * Decodes a small embedded JPEG through DecodeJpeg and checks its size, pixel layout and colours.
 * It then feeds DecodeJpeg inputs that are not JPEG, or whose frame header claims too large a
 * picture. Each of these must raise EJPEG with a message starting "JPEG error #".
 */
#include "TinyJpeg.h"

#include "platform/Errors.h"
#include "platform/Jpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vq {
namespace {

std::vector<std::uint8_t> TinyJpegBytes() {
    return std::vector<std::uint8_t>(std::begin(test::TinyJpeg), std::end(test::TinyJpeg));
}

void ExpectPixelNear(const TRgbImage& image, int x, int y, int r, int g, int b) {
    // Pixels are packed as three bytes per pixel, row after row with no padding. For example, x
    // 14, y 7 in a 16-wide image starts at (7 × 16 + 14) × 3 = 378.
    const std::size_t at = (static_cast<std::size_t>(y) * image.Width + x) * 3;
    // A tolerance of 12 per channel allows for lossy compression.
    EXPECT_NEAR(image.Pixels[at], r, 12) << x << "," << y;
    EXPECT_NEAR(image.Pixels[at + 1], g, 12) << x << "," << y;
    EXPECT_NEAR(image.Pixels[at + 2], b, 12) << x << "," << y;
}

TEST(JpegWin32, DecodesRowsTopDownInRgbOrder) {
    const auto bytes = TinyJpegBytes();
    const TRgbImage image = DecodeJpeg(bytes.data(), bytes.size());
    ASSERT_EQ(image.Width, 16);
    ASSERT_EQ(image.Height, 8);
    ASSERT_EQ(image.Pixels.size(), 16u * 8u * 3u);
    for (const int y : {0, 7}) {
        ExpectPixelNear(image, 1, y, 220, 30, 40);
        ExpectPixelNear(image, 14, y, 30, 60, 210);
    }
}

void ExpectJpegError(const std::vector<std::uint8_t>& bytes) {
    try {
        DecodeJpeg(bytes.data(), bytes.size());
        ADD_FAILURE() << "decoded " << bytes.size() << " bytes that are no usable JPEG";
    } catch (const EJPEG& error) {
        // rfind from position 0 can only match at the start, so this is a starts-with test.
        EXPECT_EQ(std::string(error.what()).rfind("JPEG error #", 0), 0u) << error.what();
    }
}

TEST(JpegWin32, BytesThatAreNoJpegRaise) {
    ExpectJpegError({});
    ExpectJpegError({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    // A 1 x 1 BMP: a picture, but not a JPEG.
    ExpectJpegError({0x42, 0x4d, 0x3a, 0, 0, 0, 0, 0, 0, 0,    0x36, 0,    0, 0,    0x28,
                     0,    0,    0,    1, 0, 0, 0, 1, 0, 0,    0,    1,    0, 0x18, 0,
                     0,    0,    0,    0, 4, 0, 0, 0, 0, 0,    0,    0,    0, 0,    0,
                     0,    0,    0,    0, 0, 0, 0, 0, 0, 0x10, 0x20, 0x30, 0});
}

// The frame header is rewritten to claim 5000 x 5000 pixels: refused before decoding.
TEST(JpegWin32, AnOversizedPictureIsRefused) {
    auto bytes = TinyJpegBytes();
    const std::uint8_t marker[] = {0xff, 0xc0};
    const auto frame =
        std::search(bytes.begin(), bytes.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(frame, bytes.end());
    // After the marker: length (2), precision (1), height (2), width (2), big-endian.
    const auto at = static_cast<std::size_t>(frame - bytes.begin());
    // Height sits at offset 5 and width at offset 7 from the marker. 5000 is 0x1388, written as
    // 0x13 then 0x88.
    for (const std::size_t field : {at + 5, at + 7}) {
        bytes[field] = 5000 >> 8;
        bytes[field + 1] = 5000 & 0xff;
    }
    ExpectJpegError(bytes);
}

} // namespace
} // namespace vq
