#include "platform/Errors.h"
#include "platform/Jpeg.h"
#include "platform/win32/Win32Handles.h"

#include <wincodec.h>

#include <limits>

namespace vq {

namespace {

using win32::TComPtr;

// A banner is a few hundred pixels wide; a header that claims more is refused before any
// memory is taken for it.
constexpr std::uint64_t MaxPixels = 4096ULL * 4096ULL;

// The error number is the code part of the decoder's HRESULT (0x88982F50 gives 12112): small
// enough to read in the message and still telling which failure it was.
[[noreturn]] void Fail(HRESULT result) {
    throw EJPEG(HRESULT_CODE(result));
}

void Check(HRESULT result) {
    if (FAILED(result))
        Fail(result);
}

TComPtr<IWICImagingFactory> CreateFactory() {
    TComPtr<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, factory.PutVoid()));
    return factory;
}

TComPtr<IWICStream> MemoryStream(IWICImagingFactory& factory, const std::uint8_t* data,
                                 std::size_t size) {
    if (size == 0 || size > std::numeric_limits<DWORD>::max())
        Fail(WINCODEC_ERR_UNKNOWNIMAGEFORMAT);
    TComPtr<IWICStream> stream;
    Check(factory.CreateStream(stream.Put()));
    // WIC only reads the bytes; the interface merely lacks the const.
    Check(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size)));
    return stream;
}

// WIC decodes any format it knows; a banner must be a JPEG, so the others are refused too.
TComPtr<IWICBitmapDecoder> JpegDecoder(IWICImagingFactory& factory, IWICStream& stream) {
    TComPtr<IWICBitmapDecoder> decoder;
    Check(factory.CreateDecoderFromStream(&stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                          decoder.Put()));
    GUID format{};
    Check(decoder->GetContainerFormat(&format));
    if (!IsEqualGUID(format, GUID_ContainerFormatJpeg))
        Fail(WINCODEC_ERR_UNKNOWNIMAGEFORMAT);
    return decoder;
}

TRgbImage EmptyImageOfSize(IWICBitmapSource& frame) {
    UINT width = 0;
    UINT height = 0;
    Check(frame.GetSize(&width, &height));
    if (width == 0 || height == 0 || static_cast<std::uint64_t>(width) * height > MaxPixels)
        Fail(WINCODEC_ERR_IMAGESIZEOUTOFRANGE);
    TRgbImage image;
    image.Width = static_cast<int>(width);
    image.Height = static_cast<int>(height);
    image.Pixels.resize(static_cast<std::size_t>(width) * height * 3);
    return image;
}

void CopyRgbPixels(IWICImagingFactory& factory, IWICBitmapSource& frame, TRgbImage& image) {
    TComPtr<IWICFormatConverter> converter;
    Check(factory.CreateFormatConverter(converter.Put()));
    Check(converter->Initialize(&frame, GUID_WICPixelFormat24bppRGB, WICBitmapDitherTypeNone,
                                nullptr, 0.0, WICBitmapPaletteTypeCustom));
    const auto stride = static_cast<UINT>(image.Width) * 3;
    Check(converter->CopyPixels(nullptr, stride, static_cast<UINT>(image.Pixels.size()),
                                image.Pixels.data()));
}

} // namespace

TRgbImage DecodeJpeg(const std::uint8_t* data, std::size_t size) {
    const win32::TComScope com;
    const TComPtr<IWICImagingFactory> factory = CreateFactory();
    const TComPtr<IWICStream> stream = MemoryStream(*factory.Get(), data, size);
    const TComPtr<IWICBitmapDecoder> decoder = JpegDecoder(*factory.Get(), *stream.Get());
    TComPtr<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, frame.Put()));
    TRgbImage image = EmptyImageOfSize(*frame.Get());
    CopyRgbPixels(*factory.Get(), *frame.Get(), image);
    return image;
}

} // namespace vq
