#include "platform/Errors.h"
#include "platform/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

namespace vq {

namespace {

struct TErrorManager {
    jpeg_error_mgr Public;
    std::jmp_buf Escape;
};

void OnFatalError(j_common_ptr info) {
    auto* manager = reinterpret_cast<TErrorManager*>(info->err);
    std::longjmp(manager->Escape, 1);
}

void OnMessage(j_common_ptr) {}

// A banner is a few hundred pixels wide; a header that claims more is refused before any
// memory is taken for it.
constexpr std::uint64_t MaxPixels = 4096ULL * 4096ULL;

// Everything that longjmp may skip lives outside this function's frame: the decoder object
// and the image are owned by the caller, so no destructor is bypassed.
bool Decode(jpeg_decompress_struct& info, TErrorManager& errors, const std::uint8_t* data,
            std::size_t size, TRgbImage& image) {
    if (setjmp(errors.Escape))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (static_cast<std::uint64_t>(info.image_width) * info.image_height > MaxPixels) {
        errors.Public.msg_code = JERR_IMAGE_TOO_BIG;
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.Width = static_cast<int>(info.output_width);
    image.Height = static_cast<int>(info.output_height);
    const std::size_t stride = static_cast<std::size_t>(image.Width) * 3;
    image.Pixels.resize(stride * static_cast<std::size_t>(image.Height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.Pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

TRgbImage DecodeJpeg(const std::uint8_t* data, std::size_t size) {
    jpeg_decompress_struct info{};
    TErrorManager errors{};
    info.err = jpeg_std_error(&errors.Public);
    errors.Public.error_exit = OnFatalError;
    errors.Public.output_message = OnMessage;
    TRgbImage image;
    const bool ok = size > 0 && Decode(info, errors, data, size, image);
    const int code = size > 0 ? errors.Public.msg_code : JERR_INPUT_EMPTY;
    jpeg_destroy_decompress(&info);
    if (!ok)
        throw EJPEG(code);
    return image;
}

} // namespace vq
