/*
 * Loads the installer and uninstaller package records from tag streams and writes the uninstall
 * record. Both LoadFromStream methods clear the object, find their magic with FindTagStream, then
 * loop over the tags. ReadCommonTag takes tags 1 to 11, which both formats share, and each class
 * switches on the rest, skipping unknown tags. File entries are nested tag groups, appended to
 * Files through AddFile. SaveUninstallRecord writes the common tags, then the banner and removal
 * paths, in the layout TVqUninstall::LoadFromStream reads back.
 */
#include "package/VqClasses.h"

#include "package/EncDec.h"
#include "package/TagStreams.h"

#include <cstdlib>

namespace vq {

// Computes number*numerator/denominator in 64 bits, rounding the magnitude half away from zero and
// applying the sign afterwards. For example 1,100,3 gives (100+1)/3 = 33 and 2,100,3 gives
// (200+1)/3 = 67.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
    // A zero denominator yields -1 instead of dividing, so progress with a StepCount of 0 reports
    // -1.
    if (denominator == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t magnitude =
        (std::llabs(product) + std::llabs(denominator) / 2) / std::llabs(denominator);
    const bool negative = (product < 0) != (denominator < 0);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// Banner starts as an empty picture, not null, and SaveUninstallRecord dereferences it without a
// check.
TVqData::TVqData() : Banner(std::make_unique<TJpegPicture>()) {}

void TVqData::Clear() {
    // A fresh picture rather than null keeps Banner dereferenceable after Clear.
    Banner = std::make_unique<TJpegPicture>();
    ShowBranding = true;
    ProgramName.clear();
    VersionMajor = 1;
    VersionMinor = VersionBuild = VersionRelease = 0;
    Publisher.clear();
    Website.clear();
    Address.clear();
    ContactName.clear();
    Email.clear();
}

void TVqData::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, TFileMode::fmOpenRead);
    LoadFromStream(stream);
    // FileName is assigned only after LoadFromStream returns, so a failed open or load leaves the
    // previous name.
    FileName = fileName;
}

void TVqData::DoProgress(const std::string& message, std::int32_t steps) {
    // StepsDone adds up across calls. With StepsDone 3 and StepCount 8, MulDiv gives (300+4)/8 =
    // 38 percent.
    StepsDone += steps;
    if (OnProgress)
        OnProgress(*this, message, MulDiv(StepsDone, 100, StepCount));
}

namespace {

// The fields both formats carry under the same tag numbers. False for any other tag.
bool ReadCommonTag(TVqData& data, TTagStreamAdapter& adapter) {
    // Returning true tells the caller the value was consumed, so the caller must not also skip it.
    switch (adapter.TagId) {
    case 1:
        data.ShowBranding = adapter.ReadBoolean();
        return true;
    case 2:
        data.ProgramName = DecodeText(adapter.ReadString());
        return true;
    case 3:
        data.VersionMajor = adapter.ReadInteger();
        return true;
    case 4:
        data.VersionMinor = adapter.ReadInteger();
        return true;
    case 5:
        data.VersionBuild = adapter.ReadInteger();
        return true;
    case 6:
        data.VersionRelease = adapter.ReadInteger();
        return true;
    case 7:
        data.Publisher = DecodeText(adapter.ReadString());
        return true;
    case 8:
        data.Website = DecodeText(adapter.ReadString());
        return true;
    case 9:
        data.Address = DecodeText(adapter.ReadString());
        return true;
    case 10:
        data.ContactName = DecodeText(adapter.ReadString());
        return true;
    case 11:
        data.Email = DecodeText(adapter.ReadString());
        return true;
    default:
        return false;
    }
}

void ReadBanner(TVqData& data, TTagStreamAdapter& adapter) {
    // The banner arrives as a byte count followed by the JPEG bytes on the adapter's stream. A
    // count of zero or less leaves an empty picture.
    const auto count = static_cast<std::int32_t>(adapter.ReadInteger());
    auto banner = std::make_unique<TJpegPicture>();
    if (count > 0)
        banner->LoadFromStream(adapter.Stream, count);
    // The old banner is replaced even when the new one is empty.
    data.Banner = std::move(banner);
}

// Only the key's 16 bytes are ever stored; a longer value's rest is passed over.
void ReadKey(TContentKey& key, TTagStreamAdapter& adapter) {
    const std::int32_t count = adapter.ReadCount();
    const std::int32_t kept = std::min(count, KeySize);
    // Zeroing first means a value shorter than KeySize leaves the remaining key bytes 0.
    key.fill(0);
    adapter.Stream.Read(key.data(), kept);
    // Only the bytes actually read are unmasked, so the zero tail stays zero instead of becoming
    // KeyMask.
    for (std::int32_t i = 0; i < kept; ++i)
        key[static_cast<std::size_t>(i)] ^= KeyMask;
    // With a count of 20, 16 bytes are kept and the seek passes over the other 4, so the next tag
    // starts in the right place.
    if (count > kept)
        adapter.Stream.Seek(count - kept, TSeekOrigin::soCurrent);
}

} // namespace

void TVqInstall::Clear() {
    TVqData::Clear();
    Files.clear();
    ExpertSettings.clear();
    LicenseText.clear();
    InfoText.clear();
    NewsText.clear();
    Key.fill(0);
}

TVqInstallFile& TVqInstall::AddFile() {
    // Entries are held by unique_ptr, so the returned reference stays valid when the vector
    // reallocates.
    Files.push_back(std::make_unique<TVqInstallFile>());
    return *Files.back();
}

void TVqInstall::LoadFromStream(TStream& stream) {
    // Clearing first drops the files and texts of an earlier load. If the magic is not found, the
    // object is left cleared and no error is raised.
    Clear();
    TTagStreamAdapter adapter(stream);
    if (!FindTagStream(stream, adapter, InstallMagic))
        return;
    while (adapter.NextTag()) {
        // Tags 1 to 11 mean the same in both formats and only tags from 12 up differ. For example,
        // 12 is the licence text here but the banner in the uninstall record.
        if (ReadCommonTag(*this, adapter))
            continue;
        switch (adapter.TagId) {
        case 12:
            LicenseText = DecodeText(adapter.ReadString());
            break;
        case 13:
            InfoText = DecodeText(adapter.ReadString());
            break;
        case 14:
            NewsText = DecodeText(adapter.ReadString());
            break;
        case 16:
            ExpertSettings = DecodeText(adapter.ReadString());
            break;
        case 18:
            ReadKey(Key, adapter);
            break;
        case 19:
            ReadBanner(*this, adapter);
            break;
        case 20:
            // Tag 20 opens one file entry, and each occurrence appends another entry to Files.
            ReadFileEntry(adapter);
            break;
        default:
            adapter.SkipValue();
        }
    }
}

namespace {
void SetLow(TFileTime& time, std::int32_t low) {
    // The cast to uint32 stops sign extension: a low half of -1 becomes 0xFFFFFFFF, not 64 one
    // bits.
    time = (time & 0xFFFFFFFF00000000ULL) | static_cast<std::uint32_t>(low);
}
void SetHigh(TFileTime& time, std::int32_t high) {
    // Setting one half keeps the other, so the two tags may come in either order. High 0x01D00000
    // and low 0x12345678 give 0x01D0000012345678.
    time = (time & 0xFFFFFFFFULL) | static_cast<TFileTime>(static_cast<std::uint32_t>(high)) << 32;
}
} // namespace

void TVqInstall::ReadFileEntry(TTagStreamAdapter& adapter) {
    TVqInstallFile& entry = AddFile();
    // Fields the entry does not carry keep their TVqInstallFile defaults. Unknown tags go to
    // SkipValue so they do not derail the read.
    while (adapter.NextTag()) {
        switch (adapter.TagId) {
        case 1:
            entry.TargetPath = DecodeText(adapter.ReadString());
            break;
        case 2:
            SetLow(entry.CreationTime, adapter.ReadInteger());
            break;
        case 3:
            SetHigh(entry.CreationTime, adapter.ReadInteger());
            break;
        case 4:
            SetLow(entry.LastWriteTime, adapter.ReadInteger());
            break;
        case 5:
            SetHigh(entry.LastWriteTime, adapter.ReadInteger());
            break;
        case 6:
            entry.ShortcutName = DecodeText(adapter.ReadString());
            break;
        case 7:
            entry.Size = adapter.ReadInteger();
            break;
        case 8:
            entry.Offset = adapter.ReadInteger();
            break;
        case 9:
            entry.OnlyIfNewer = adapter.ReadBoolean();
            break;
        case 10:
            entry.KeepOnUninstall = adapter.ReadBoolean();
            break;
        default:
            adapter.SkipValue();
        }
    }
}

void TVqInstall::SaveUninstallRecord(TStream& stream) {
    // The record's start is remembered so its offset can be patched into the header field after
    // the record is written.
    const std::int64_t recordStart = stream.GetPosition();
    TTagStreamAdapter adapter(stream);
    adapter.WriteMagic(UninstallMagic);
    adapter.WriteBoolean(1, ShowBranding);
    adapter.WriteString(2, EncodeText(ProgramName));
    adapter.WriteInteger(3, VersionMajor);
    adapter.WriteInteger(4, VersionMinor);
    adapter.WriteInteger(5, VersionBuild);
    adapter.WriteInteger(6, VersionRelease);
    adapter.WriteString(7, EncodeText(Publisher));
    adapter.WriteString(8, EncodeText(Website));
    adapter.WriteString(9, EncodeText(Address));
    adapter.WriteString(10, EncodeText(ContactName));
    adapter.WriteString(11, EncodeText(Email));
    // The banner is serialized to memory first because WriteStream takes its length up front. An
    // empty banner writes no tag 12 at all.
    if (!Banner->Empty()) {
        TMemoryStream buffer;
        Banner->SaveToStream(buffer);
        buffer.SetPosition(0);
        adapter.WriteStream(12, buffer, static_cast<std::int32_t>(buffer.GetSize()));
    }
    for (const TUninstallItem& item : UninstallItems)
        adapter.WriteString(item.Tag == FolderItem ? 13 : 14, EncodeText(item.Path));
    // After the record, the stream seeks back to PackageOffsetField and overwrites four bytes. The
    // position is left just past that field, not at the record's end.
    stream.SetPosition(PackageOffsetField);
    const auto offset = static_cast<std::uint32_t>(recordStart);
    // The offset is stored little-endian and truncated to 32 bits, so a record at 0x00012345
    // becomes the bytes 45 23 01 00.
    const std::uint8_t field[4] = {
        static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
        static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 24)};
    stream.WriteBuffer(field, 4);
}

void TVqUninstall::Clear() {
    TVqData::Clear();
    Files.clear();
    Folders.clear();
}

void TVqUninstall::LoadFromStream(TStream& stream) {
    // Clear also resets the shared product fields, so values from an earlier load do not survive.
    Clear();
    TTagStreamAdapter adapter(stream);
    if (!FindTagStream(stream, adapter, UninstallMagic))
        return;
    while (adapter.NextTag()) {
        if (ReadCommonTag(*this, adapter))
            continue;
        switch (adapter.TagId) {
        case 12:
            ReadBanner(*this, adapter);
            break;
        case 13:
            // Paths are appended in stream order, so repeated tags add up.
            Folders.push_back(DecodeText(adapter.ReadString()));
            break;
        case 14:
            Files.push_back(DecodeText(adapter.ReadString()));
            break;
        default:
            adapter.SkipValue();
        }
    }
}

} // namespace vq
