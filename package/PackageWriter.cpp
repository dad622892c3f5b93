/*
 * Serialises an install package as a tag stream and builds an installer from a stub program, that
 * package and the encrypted file contents. WriteInstaller first writes the package to memory to
 * learn its size. PlaceContents then fills in every entry's Size and Offset from that size.
 * WriteInstaller then copies the stub, patches the offset field, writes the package again and
 * streams each content through CryptStream. The measured size still holds for the second write
 * because every integer tag takes four bytes whatever its value.
 */
#include "package/PackageWriter.h"

#include "package/EncDec.h"
#include "package/LbProc.h"
#include "package/TagStreams.h"
#include "platform/Errors.h"

#include <limits>

namespace vq {

namespace {

// Splits a 64-bit file time into two 32-bit halves: 0x0000000100000002 gives Low 2 and High 1.
std::int32_t Low(TFileTime time) {
    return static_cast<std::int32_t>(time & 0xFFFFFFFFULL);
}
std::int32_t High(TFileTime time) {
    return static_cast<std::int32_t>(time >> 32);
}

void WriteFileEntry(TTagStreamAdapter& adapter, const TVqInstallFile& entry) {
    adapter.WriteTagHeader(20, ttGroup);
    adapter.WriteString(1, EncodeText(entry.TargetPath));
    adapter.WriteInteger(2, Low(entry.CreationTime));
    adapter.WriteInteger(3, High(entry.CreationTime));
    adapter.WriteInteger(4, Low(entry.LastWriteTime));
    adapter.WriteInteger(5, High(entry.LastWriteTime));
    // An empty shortcut name leaves tag 6 out entirely.
    if (!entry.ShortcutName.empty())
        adapter.WriteString(6, EncodeText(entry.ShortcutName));
    adapter.WriteInteger(7, entry.Size);
    adapter.WriteInteger(8, entry.Offset);
    adapter.WriteBoolean(9, entry.OnlyIfNewer);
    adapter.WriteBoolean(10, entry.KeepOnUninstall);
    adapter.WriteEndMarker();
}

void WriteMaskedKey(TTagStreamAdapter& adapter, const TContentKey& key) {
    // The key goes into tag 18 XORed byte by byte with KeyMask.
    std::vector<std::uint8_t> masked(key.begin(), key.end());
    for (auto& byte : masked)
        byte ^= KeyMask;
    TMemoryStream buffer(std::move(masked));
    adapter.WriteStream(18, buffer, KeySize);
}

void WriteLittleEndian32At(TStream& stream, std::int64_t position, std::uint32_t value) {
    // The position is restored so the caller's writing carries on where it left off.
    const std::int64_t back = stream.GetPosition();
    stream.SetPosition(position);
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    stream.WriteBuffer(bytes, 4);
    stream.SetPosition(back);
}

// Gives every entry its stored size and its place after the package.
void PlaceContents(TVqInstall& package, const std::vector<TPackageContent>& contents,
                   std::int64_t firstOffset) {
    std::int64_t offset = firstOffset;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // Each content takes StoredSize bytes, one block more than its whole blocks: from a first
        // offset of 1000, contents of 20 and 40 bytes are placed at 1000 and 1032.
        const std::int64_t stored = StoredSize(contents[i].Size);
        // Offsets and sizes are stored as 32-bit integers, so the whole installer must end within
        // int32 range.
        if (offset + stored > std::numeric_limits<std::int32_t>::max())
            throw EInvalidData("The installer would exceed 2 GiB, the most a package can address");
        package.Files[i]->Offset = static_cast<std::int32_t>(offset);
        package.Files[i]->Size = static_cast<std::int32_t>(stored);
        offset += stored;
    }
}

// Counts the plain bytes that go through the cipher, for the progress report.
class TCountingStream : public TStream {
public:
    TCountingStream(TStream& inner, std::int64_t& done, std::int64_t total,
                    const TWriteProgress& progress)
        : FInner(inner), FDone(done), FTotal(total), FProgress(progress) {}
    std::int64_t Read(void* buffer, std::int64_t count) override {
        const std::int64_t n = FInner.Read(buffer, count);
        FDone += n;
        if (FProgress)
            FProgress(FDone, FTotal);
        return n;
    }
    // CryptStream only reads from its input, so writes are refused by reporting 0 bytes.
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
        return FInner.Seek(offset, origin);
    }
    std::int64_t GetSize() override { return FInner.GetSize(); }

private:
    TStream& FInner;
    // Shared across the contents by reference, so progress keeps counting from one file to the
    // next.
    std::int64_t& FDone;
    std::int64_t FTotal;
    const TWriteProgress& FProgress;
};

} // namespace

void WriteInstallPackage(TStream& output, const TVqInstall& package) {
    TTagStreamAdapter adapter(output);
    adapter.WriteMagic(InstallMagic);
    adapter.WriteBoolean(1, package.ShowBranding);
    adapter.WriteString(2, EncodeText(package.ProgramName));
    adapter.WriteInteger(3, package.VersionMajor);
    adapter.WriteInteger(4, package.VersionMinor);
    adapter.WriteInteger(5, package.VersionBuild);
    adapter.WriteInteger(6, package.VersionRelease);
    adapter.WriteString(7, EncodeText(package.Publisher));
    adapter.WriteString(8, EncodeText(package.Website));
    adapter.WriteString(9, EncodeText(package.Address));
    adapter.WriteString(10, EncodeText(package.ContactName));
    adapter.WriteString(11, EncodeText(package.Email));
    adapter.WriteString(12, EncodeText(package.LicenseText));
    adapter.WriteString(13, EncodeText(package.InfoText));
    adapter.WriteString(14, EncodeText(package.NewsText));
    adapter.WriteString(16, EncodeText(package.ExpertSettings));
    WriteMaskedKey(adapter, package.Key);
    if (!package.Banner->Empty()) {
        TMemoryStream banner(package.Banner->Bytes());
        adapter.WriteStream(19, banner, static_cast<std::int32_t>(banner.GetSize()));
    }
    for (const auto& entry : package.Files)
        WriteFileEntry(adapter, *entry);
    adapter.WriteEndMarker();
}

void WriteInstaller(TStream& output, TStream& stub, TVqInstall& package,
                    const std::vector<TPackageContent>& contents, const TWriteProgress& progress) {
    // Contents are matched to entries by position, so the two counts must agree.
    if (contents.size() != package.Files.size())
        throw Exception("Every file entry needs its content");
    const std::int64_t stubSize = stub.GetSize();
    // The stub must reach past the four bytes at PackageOffsetField, which get overwritten with
    // the stub's own size.
    if (stubSize < PackageOffsetField + 4)
        throw EInvalidData("The stub program is too small to hold the package offset field");

    TMemoryStream measure;
    WriteInstallPackage(measure, package);
    // The package follows the stub directly, so the contents start after both.
    PlaceContents(package, contents, stubSize + measure.GetSize());

    stub.SetPosition(0);
    output.CopyFrom(stub, stubSize);
    WriteLittleEndian32At(output, PackageOffsetField, static_cast<std::uint32_t>(stubSize));
    WriteInstallPackage(output, package);

    std::int64_t total = 0, done = 0;
    for (const auto& content : contents)
        total += content.Size;
    for (const auto& content : contents) {
        const std::unique_ptr<TStream> source = content.Open();
        // PlaceContents sized the slot from content.Size, while CryptStream works from GetSize; a
        // different size now would shift every later offset.
        if (source->GetSize() != content.Size)
            throw EStreamError("A source file changed its size while the installer was built");
        TCountingStream counted(*source, done, total, progress);
        CryptStream(counted, output, package.Key.data(), KeySize, true);
    }
}

} // namespace vq
