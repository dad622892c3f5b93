/*
 * Identifies what an installer or uninstaller file carries, loads it, and renders it as text or as
 * ordered JSON. The kind is chosen by the magic value found at the package offset the file
 * records. Each stored string is converted from the given code page to UTF-8 on output. For each
 * installer entry, the plain size is found by decrypting only its last 16-byte block with the
 * package key. Both renderers reopen the installer by its file name to read those blocks.
 */
#include "tools/vqsetup/Describe.h"

#include "package/LbProc.h"
#include "package/TagStreams.h"
#include "platform/Crypto.h"
#include "platform/Errors.h"
#include "tools/vqsetup/CodePage.h"

#include <ctime>
#include <sstream>

namespace vq::tool {

namespace {

std::uint32_t MagicAtPackageOffset(const std::string& fileName) {
    TFileStream stream(fileName, TFileMode::fmOpenRead);
    std::uint32_t offset = 0;
    // A file without a readable package offset counts as holding neither kind.
    if (!ReadPackageOffset(stream, offset))
        return 0;
    stream.SetPosition(offset);
    TTagStreamAdapter adapter(stream);
    if (adapter.CheckMagic(InstallMagic))
        return InstallMagic;
    // The first magic check read from the stream, so the position is set back to the offset before
    // the second check.
    stream.SetPosition(offset);
    return adapter.CheckMagic(UninstallMagic) ? UninstallMagic : 0;
}

std::string FormatFileTime(TFileTime time) {
    // This constant counts 100-nanosecond steps between the file-time epoch of 1601 and the Unix
    // epoch of 1970. Dividing the difference by 10000000 turns it into seconds.
    constexpr std::int64_t UnixEpochAsFileTime = 116444736000000000LL;
    const auto seconds = static_cast<std::time_t>(
        (static_cast<std::int64_t>(time) - UnixEpochAsFileTime) / 10000000);
    std::tm utc{};
    char text[32] = "?";
    // If gmtime_r cannot represent the time, the text stays "?".
    if (::gmtime_r(&seconds, &utc))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

std::string Version(const TVqData& data) {
    return std::to_string(data.VersionMajor) + "." + std::to_string(data.VersionMinor) + "." +
           std::to_string(data.VersionBuild) + "." + std::to_string(data.VersionRelease);
}

void DescribeProduct(std::ostream& out, const TVqData& data, int codePage) {
    auto line = [&](const char* label, const std::string& value) {
        out << label << AnsiToUtf8(value, codePage) << "\n";
    };
    line("Product:   ", data.ProgramName + " " + Version(data));
    line("Publisher: ", data.Publisher);
    line("Website:   ", data.Website);
    line("Address:   ", data.Address);
    line("Contact:   ", data.ContactName);
    line("E-mail:    ", data.Email);
    out << "Branding:  " << (data.ShowBranding ? "shown" : "hidden") << "\n";
    // A banner is always present as an object. An empty one prints "none" instead of its size.
    if (data.Banner->Empty())
        out << "Banner:    none\n";
    else
        out << "Banner:    JPEG " << data.Banner->Width() << " x " << data.Banner->Height() << ", "
            << data.Banner->Bytes().size() << " bytes\n";
}

void DescribeInstall(std::ostream& out, const TVqInstall& package, int codePage) {
    out << "Kind:      installer\n";
    DescribeProduct(out, package, codePage);
    out << "Texts:     licence " << package.LicenseText.size() << " bytes, information "
        << package.InfoText.size() << " bytes, what's new " << package.NewsText.size()
        << " bytes\n";
    out << "Experts:   \"" << AnsiToUtf8(package.ExpertSettings, codePage) << "\"\n";
    // The installer is reopened here because PlainSize reads each entry's final block from the
    // file itself.
    TFileStream installer(package.FileName, TFileMode::fmOpenRead);
    out << "Files:     " << package.Files.size() << "\n";
    for (const auto& entry : package.Files) {
        out << "  " << AnsiToUtf8(entry->TargetPath, codePage) << "\n";
        out << "      " << PlainSize(installer, package, *entry) << " bytes (" << entry->Size
            << " stored at " << entry->Offset << "), modified "
            << FormatFileTime(entry->LastWriteTime) << ", created "
            << FormatFileTime(entry->CreationTime);
        if (entry->OnlyIfNewer)
            out << ", only if newer";
        if (entry->KeepOnUninstall)
            out << ", kept on uninstall";
        if (!entry->ShortcutName.empty())
            out << ", shortcut \"" << AnsiToUtf8(entry->ShortcutName, codePage) << "\"";
        out << "\n";
    }
}

void DescribeUninstall(std::ostream& out, const TVqUninstall& record, int codePage) {
    out << "Kind:      uninstaller\n";
    DescribeProduct(out, record, codePage);
    out << "Folders:   " << record.Folders.size() << "\n";
    for (const std::string& folder : record.Folders)
        out << "  " << AnsiToUtf8(folder, codePage) << "\n";
    out << "Files:     " << record.Files.size() << "\n";
    for (const std::string& file : record.Files)
        out << "  " << AnsiToUtf8(file, codePage) << "\n";
}

nlohmann::ordered_json ProductJson(const TVqData& data, int codePage) {
    auto text = [&](const std::string& value) { return AnsiToUtf8(value, codePage); };
    nlohmann::ordered_json json;
    json["FileName"] = data.FileName;
    json["ProgramName"] = text(data.ProgramName);
    json["VersionMajor"] = data.VersionMajor;
    json["VersionMinor"] = data.VersionMinor;
    json["VersionBuild"] = data.VersionBuild;
    json["VersionRelease"] = data.VersionRelease;
    json["Publisher"] = text(data.Publisher);
    json["Website"] = text(data.Website);
    json["Address"] = text(data.Address);
    json["ContactName"] = text(data.ContactName);
    json["Email"] = text(data.Email);
    json["ShowBranding"] = data.ShowBranding;
    // An empty banner becomes a JSON null, so the key is present in both cases.
    json["Banner"] = data.Banner->Empty()
                         ? nlohmann::ordered_json(nullptr)
                         : nlohmann::ordered_json{{"Width", data.Banner->Width()},
                                                  {"Height", data.Banner->Height()},
                                                  {"Size", data.Banner->Bytes().size()}};
    return json;
}

nlohmann::ordered_json InstallJson(const TVqInstall& package, int codePage) {
    auto text = [&](const std::string& value) { return AnsiToUtf8(value, codePage); };
    // Kind comes first, and update then appends the product keys after it in their insertion
    // order.
    nlohmann::ordered_json json = {{"Kind", "installer"}};
    json.update(ProductJson(package, codePage));
    json["LicenseText"] = text(package.LicenseText);
    json["InfoText"] = text(package.InfoText);
    json["NewsText"] = text(package.NewsText);
    json["ExpertSettings"] = text(package.ExpertSettings);
    json["Files"] = nlohmann::ordered_json::array();
    TFileStream installer(package.FileName, TFileMode::fmOpenRead);
    for (const auto& entry : package.Files)
        json["Files"].push_back({{"TargetPath", text(entry->TargetPath)},
                                 {"Size", entry->Size},
                                 {"Offset", entry->Offset},
                                 {"PlainSize", PlainSize(installer, package, *entry)},
                                 {"CreationTime", entry->CreationTime},
                                 {"LastWriteTime", entry->LastWriteTime},
                                 {"ShortcutName", text(entry->ShortcutName)},
                                 {"OnlyIfNewer", entry->OnlyIfNewer},
                                 {"KeepOnUninstall", entry->KeepOnUninstall}});
    return json;
}

nlohmann::ordered_json UninstallJson(const TVqUninstall& record, int codePage) {
    nlohmann::ordered_json json = {{"Kind", "uninstaller"}};
    json.update(ProductJson(record, codePage));
    json["Folders"] = nlohmann::ordered_json::array();
    for (const std::string& folder : record.Folders)
        json["Folders"].push_back(AnsiToUtf8(folder, codePage));
    json["Files"] = nlohmann::ordered_json::array();
    for (const std::string& file : record.Files)
        json["Files"].push_back(AnsiToUtf8(file, codePage));
    return json;
}

} // namespace

TLoadedFile LoadPackageFile(const std::string& fileName) {
    TLoadedFile loaded;
    // The file is opened once to find the magic and closed again before LoadFromFile reads it in
    // full.
    switch (MagicAtPackageOffset(fileName)) {
    case InstallMagic:
        loaded.Install = std::make_unique<TVqInstall>();
        loaded.Install->LoadFromFile(fileName);
        break;
    case UninstallMagic:
        loaded.Uninstall = std::make_unique<TVqUninstall>();
        loaded.Uninstall->LoadFromFile(fileName);
        break;
    default:
        throw EInvalidData(fileName + " holds no install package and no uninstall record");
    }
    return loaded;
}

std::int64_t PlainSize(TStream& installer, const TVqInstall& package, const TVqInstallFile& entry) {
    // -1 means unknown. It is returned when fewer than 16 bytes are stored, when the offset is
    // negative, when the final block cannot be read in full, or when its last decrypted byte is 16
    // or more.
    if (entry.Size < 16 || entry.Offset < 0)
        return -1;
    std::uint8_t block[16] = {};
    // The position of the final block is computed in 64 bits, so offset plus size cannot overflow
    // the 32-bit fields.
    installer.SetPosition(static_cast<std::int64_t>(entry.Offset) + entry.Size - 16);
    if (installer.Read(block, 16) != 16)
        return -1;
    TAesCipher(package.Key.data(), KeySize).DecryptBlocks(block, 1);
    // The last decrypted byte counts the plain bytes in the final block. For example, Size 32 with
    // a final byte of 14 gives 32 - 16 + 14 = 30.
    return block[15] < 16 ? entry.Size - 16 + block[15] : -1;
}

std::string DescribeText(const TLoadedFile& file, int codePage) {
    std::ostringstream out;
    if (file.Install)
        DescribeInstall(out, *file.Install, codePage);
    else
        DescribeUninstall(out, *file.Uninstall, codePage);
    return out.str();
}

nlohmann::ordered_json DescribeJson(const TLoadedFile& file, int codePage) {
    // A loaded file holds exactly one of the two, so a missing Install means Uninstall is present.
    return file.Install ? InstallJson(*file.Install, codePage)
                        : UninstallJson(*file.Uninstall, codePage);
}

} // namespace vq::tool
