/*
 * Writes and parses shortcut files in the Shell Link layout with no shell involved. TByteWriter
 * appends little-endian fields to a growing byte vector, and ShellLinkBytes uses it to emit the
 * header, a LinkInfo, the string data and a terminal block, in that order. TByteReader reads
 * little-endian fields inside a bounded range of a shared vector and throws EInvalidData as soon
 * as a read would pass that range. ReadShellLink checks the header, then walks the same structures
 * in the same order, so the two sides must agree on which flags mean which blocks follow.
 */
#include "platform/host/ShellLinkFile.h"

#include "platform/Errors.h"
#include "platform/Streams.h"

#include <algorithm>
#include <array>

namespace vq::host {

namespace {

// 00021401-0000-0000-C000-000000000046 as it is stored.
constexpr std::array<std::uint8_t, 16> LinkClsid = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::uint32_t LinkInfoHeaderSize = 0x1C;
constexpr std::uint32_t VolumeIDAndLocalBasePath = 0x01;
constexpr std::uint32_t VolumeIDHeaderSize = 0x10;
constexpr std::uint32_t DriveFixed = 3;
// String data carries a 16-bit character count, so 0xFFFF is the longest text it can describe.
constexpr std::size_t MaxStringData = 0xFFFF;

class TByteWriter {
public:
    // Only the low two bytes are written; any higher bits of the value are dropped.
    void U16(std::uint32_t value) { Little(value, 2); }
    void U32(std::uint32_t value) { Little(value, 4); }
    void Zeros(std::size_t count) { FBytes.insert(FBytes.end(), count, 0); }
    void Raw(const std::uint8_t* data, std::size_t count) {
        FBytes.insert(FBytes.end(), data, data + count);
    }
    // The text followed by one NUL byte; an empty text gives a lone NUL.
    void CString(const std::string& text) {
        Text(text);
        Zeros(1);
    }
    // Raw characters with neither a length nor a terminator; the caller frames them.
    void Text(const std::string& text) { FBytes.insert(FBytes.end(), text.begin(), text.end()); }
    // Moves the buffer out, leaving the writer's vector in a moved-from state.
    std::vector<std::uint8_t> Take() { return std::move(FBytes); }

private:
    // Least significant byte first: 0x1234 with a count of 2 appends 0x34, then 0x12.
    void Little(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            FBytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    std::vector<std::uint8_t> FBytes;
};

std::uint32_t LinkFlagsOf(const TShellLinkFields& link) {
    // LinkInfo and the working folder are always flagged because ShellLinkBytes always writes
    // both. IsUnicode is never set, so the strings are 8-bit.
    std::uint32_t flags = HasLinkInfo | HasWorkingDir;
    if (!link.Description.empty())
        flags |= HasName;
    if (!link.Arguments.empty())
        flags |= HasArguments;
    if (!link.IconLocation.empty())
        flags |= HasIconLocation;
    return flags;
}

void WriteHeader(TByteWriter& out, const TShellLinkFields& link, const TLinkTargetFacts& target) {
    // The fields add up to 4+16+4+4+24+4+4+4+2+10 = 76 bytes, which is HeaderSizeOfLink (0x4C).
    out.U32(HeaderSizeOfLink);
    out.Raw(LinkClsid.data(), LinkClsid.size());
    out.U32(LinkFlagsOf(link));
    out.U32(target.FileAttributes);
    out.Zeros(24); // creation, access and write times: unknown
    out.U32(target.FileSize);
    // A negative index keeps its two's-complement bits; ReadShellLink casts them back to a signed
    // value.
    out.U32(static_cast<std::uint32_t>(link.IconIndex));
    out.U32(static_cast<std::uint32_t>(link.ShowCommand));
    out.U16(link.Hotkey);
    out.Zeros(10); // reserved
}

// A VolumeID of a fixed drive without a label, the target as the local base path and an empty
// common path suffix.
void WriteLinkInfo(TByteWriter& out, const std::string& target) {
    // The 16-byte VolumeID header plus the one NUL of the empty label, giving 17.
    const std::uint32_t volumeIdSize = VolumeIDHeaderSize + 1;
    const std::uint32_t localBasePathOffset = LinkInfoHeaderSize + volumeIdSize;
    // For the target "C:\a" (4 characters), the local base path starts at 0x1C + 17 = 45 and the
    // suffix at 45 + 5 = 50. The LinkInfo is then 51 bytes, counting the suffix's NUL.
    const auto suffixOffset = static_cast<std::uint32_t>(localBasePathOffset + target.size() + 1);
    out.U32(suffixOffset + 1);
    out.U32(LinkInfoHeaderSize);
    out.U32(VolumeIDAndLocalBasePath);
    // The VolumeID follows the LinkInfo header directly, and its label follows the VolumeID header
    // directly.
    out.U32(LinkInfoHeaderSize);
    out.U32(localBasePathOffset);
    out.U32(0); // no network location
    out.U32(suffixOffset);
    out.U32(volumeIdSize);
    out.U32(DriveFixed);
    out.U32(0); // serial number
    out.U32(VolumeIDHeaderSize);
    // The order of these three strings must match the offsets computed above: label, base path,
    // suffix.
    out.CString("");
    out.CString(target);
    out.CString("");
}

void WriteStringData(TByteWriter& out, const std::string& text) {
    // The count is truncated to 16 bits, so callers rely on CheckLength having run first.
    out.U16(static_cast<std::uint32_t>(text.size()));
    out.Text(text);
}

void CheckLength(const std::string& text) {
    if (text.size() > MaxStringData)
        throw EInvalidData("A shell link text is too long");
}

class TByteReader {
public:
    // Keeps a reference to the bytes, which must outlive the reader; reads stay inside the range
    // from begin up to, but not including, end.
    TByteReader(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end)
        : FBytes(bytes), FPos(begin), FEnd(end) {}

    std::uint32_t U16() { return Little(2); }
    std::uint32_t U32() { return Little(4); }
    std::size_t Position() const { return FPos; }
    void Skip(std::size_t count) {
        Need(count);
        FPos += count;
    }
    // In the Unicode form each character takes two bytes; otherwise it takes one.
    std::string Text(std::size_t count, bool unicode) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t unit = unicode ? U16() : Little(1);
            // The host keeps 8-bit texts; a wider character has no place in them.
            text += unit < 0x100 ? static_cast<char>(unit) : '?';
        }
        return text;
    }
    // The offset counts from the current position, not from begin, and the position does not move.
    // The string must end with a NUL before the range's end, or the read fails.
    std::string CStringAt(std::size_t offset) const {
        if (offset >= FEnd - FPos)
            Fail();
        const auto first = FBytes.begin() + static_cast<std::ptrdiff_t>(FPos + offset);
        const auto last = FBytes.begin() + static_cast<std::ptrdiff_t>(FEnd);
        const auto nul = std::find(first, last, 0);
        if (nul == last)
            Fail();
        return std::string(first, nul);
    }

    [[noreturn]] static void Fail() { throw EInvalidData("Invalid shell link"); }

private:
    void Need(std::size_t count) const {
        // Comparing against what remains, rather than adding to FPos, cannot overflow.
        if (count > FEnd - FPos)
            Fail();
    }
    std::uint32_t Little(int count) {
        Need(static_cast<std::size_t>(count));
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<std::uint32_t>(FBytes[FPos++]) << (8 * i);
        return value;
    }

    const std::vector<std::uint8_t>& FBytes;
    std::size_t FPos;
    std::size_t FEnd;
};

std::string ReadLinkInfoTarget(TByteReader& in, const std::vector<std::uint8_t>& bytes) {
    const std::size_t start = in.Position();
    // A size below the LinkInfo header size cannot hold the offsets read next.
    const std::uint32_t size = in.U32();
    if (size < LinkInfoHeaderSize)
        TByteReader::Fail();
    // Moves the outer reader past the whole LinkInfo first, which also fails if the block runs
    // past the end. This proves that start + size lies within the bytes for the reader built next.
    in.Skip(size - 4);
    const TByteReader info(bytes, start, start + size);
    TByteReader header = info;
    // Skips the size and the header size; further skips pass the VolumeID offset and then the
    // network offset.
    header.Skip(8);
    const std::uint32_t flags = header.U32();
    header.Skip(4);
    const std::uint32_t localBasePathOffset = header.U32();
    header.Skip(4);
    const std::uint32_t suffixOffset = header.U32();
    if ((flags & VolumeIDAndLocalBasePath) == 0)
        return {};
    // The offsets are relative to the LinkInfo start, which is where the info reader stands.
    return info.CStringAt(localBasePathOffset) + info.CStringAt(suffixOffset);
}

void ReadStrings(TByteReader& in, std::uint32_t flags, TShellLinkFields& link) {
    const bool unicode = (flags & IsUnicode) != 0;
    std::string relativePath;
    // The format's order of string data. The relative path must still be read to reach the strings
    // after it, and is then dropped.
    const std::pair<std::uint32_t, std::string*> strings[] = {
        {HasName, &link.Description},
        {HasRelativePath, &relativePath},
        {HasWorkingDir, &link.WorkingDirectory},
        {HasArguments, &link.Arguments},
        {HasIconLocation, &link.IconLocation},
    };
    for (const auto& [flag, text] : strings)
        if (flags & flag)
            *text = in.Text(in.U16(), unicode);
}

} // namespace

std::vector<std::uint8_t> ShellLinkBytes(const TShellLinkFields& link,
                                         const TLinkTargetFacts& target) {
    // Every length is checked before anything is written, so a too-long text throws without
    // producing partial bytes.
    for (const std::string* text : {&link.Path, &link.WorkingDirectory, &link.Description,
                                    &link.Arguments, &link.IconLocation})
        CheckLength(*text);
    TByteWriter out;
    WriteHeader(out, link, target);
    WriteLinkInfo(out, link.Path);
    const std::uint32_t flags = LinkFlagsOf(link);
    if (flags & HasName)
        WriteStringData(out, link.Description);
    // Always written, so an empty working folder becomes a zero count.
    WriteStringData(out, link.WorkingDirectory);
    if (flags & HasArguments)
        WriteStringData(out, link.Arguments);
    if (flags & HasIconLocation)
        WriteStringData(out, link.IconLocation);
    out.U32(0); // the terminal block: no extra data
    return out.Take();
}

TShellLinkFields ReadShellLink(const std::vector<std::uint8_t>& bytes) {
    TByteReader in(bytes, 0, bytes.size());
    // The size check comes first, because std::equal compares 16 bytes at offset 4 without bounds
    // checks.
    if (bytes.size() < HeaderSizeOfLink || in.U32() != HeaderSizeOfLink ||
        !std::equal(LinkClsid.begin(), LinkClsid.end(), bytes.begin() + 4))
        TByteReader::Fail();
    in.Skip(LinkClsid.size());
    const std::uint32_t flags = in.U32();
    // Attributes, times and file size are skipped, so the TLinkTargetFacts are never read back.
    in.Skip(4 + 24 + 4); // attributes, times, file size
    TShellLinkFields link;
    link.IconIndex = static_cast<std::int32_t>(in.U32());
    link.ShowCommand = static_cast<std::int32_t>(in.U32());
    link.Hotkey = static_cast<std::uint16_t>(in.U16());
    in.Skip(10);
    // An ID list begins with its 16-bit size and is skipped whole.
    if (flags & HasLinkTargetIDList)
        in.Skip(in.U16());
    if (flags & HasLinkInfo)
        link.Path = ReadLinkInfoTarget(in, bytes);
    ReadStrings(in, flags, link);
    return link;
}

TShellLinkFields ReadShellLink(const std::string& linkFile) {
    TFileStream file(linkFile, TFileMode::fmOpenRead);
    // The whole file is read into memory before parsing.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.GetSize()));
    file.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return ReadShellLink(bytes);
}

} // namespace vq::host
