/*
 * Holds a JPEG file's bytes and its width and height, taking the bytes only after DecodeJpeg has
 * read them.
 */
#include "package/JpegPicture.h"

#include "platform/Errors.h"
#include "platform/Jpeg.h"

namespace vq {

void TJpegPicture::LoadFromBytes(std::vector<std::uint8_t> bytes) {
    const TRgbImage image = DecodeJpeg(bytes.data(), bytes.size());
    FBytes = std::move(bytes);
    FWidth = image.Width;
    FHeight = image.Height;
}

void TJpegPicture::LoadFromStream(TStream& stream, std::int64_t count) {
    // Nothing is taken for bytes the stream cannot hold.
    if (count > stream.GetSize() - stream.GetPosition())
        throw EReadError();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    stream.ReadBuffer(bytes.data(), count);
    LoadFromBytes(std::move(bytes));
}

void TJpegPicture::SaveToStream(TStream& stream) const {
    // An empty picture writes nothing.
    stream.WriteBuffer(FBytes.data(), static_cast<std::int64_t>(FBytes.size()));
}

} // namespace vq
