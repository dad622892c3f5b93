/*
 * Writes the installation's extra items: text documents with their Start-menu shortcuts, internet
 * shortcut files and the uninstaller. Each item is appended to UninstallItems before it is
 * written, so it is listed even if writing fails. The uninstaller is the running executable's
 * bytes up to the package offset, followed by the uninstall record. It is then registered under
 * the machine's Uninstall key.
 */
#include "engine/AnsiText.h"
#include "engine/FileSteps.h"
#include "package/VqClasses.h"
#include "platform/Errors.h"
#include "platform/Registry.h"

namespace vq {

namespace {

const char* const UninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Every line of the text, however it ended, is written ended by CR LF; a NUL ends the text.
std::string WithCrLfLines(const std::string& text) {
    // Example: "a\rb\r\nc\nd" becomes "a\r\nb\r\nc\r\nd\r\n"; a final line end adds no empty line,
    // because the loop stops once i reaches the end.
    const std::string body = text.substr(0, text.find('\0'));
    std::string result;
    std::size_t i = 0;
    while (i < body.size()) {
        const std::size_t end = body.find_first_of("\r\n", i);
        result.append(body, i, end == std::string::npos ? std::string::npos : end - i);
        result += "\r\n";
        if (end == std::string::npos)
            break;
        i = end + (body[end] == '\r' && end + 1 < body.size() && body[end + 1] == '\n' ? 2 : 1);
    }
    return result;
}

void WriteTextFile(const std::string& path, const std::string& text) {
    TFileStream file(path, TFileMode::fmCreate);
    file.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

std::uint32_t ReadPackageOffsetOf(TStream& executable) {
    std::uint32_t offset = 0;
    // The package offset is where the program's own bytes end; if it cannot be read, a read error
    // is raised.
    if (!ReadPackageOffset(executable, offset))
        throw EReadError();
    return offset;
}

} // namespace

void TVqInstall::CreateDocument(const std::string& document, const std::string& shortcut,
                                const std::string& text) {
    if (text.empty())
        return;
    DoProgress("Copying file " + document + " ...", 1);
    // Recorded before writing, so a failed write still leaves the path listed.
    UninstallItems.push_back({document, FileItem});
    ForceFolderOf(document);
    WriteTextFile(document, WithCrLfLines(text));
    DoProgress("Creating shortcut " + shortcut + " ...", 1);
    UninstallItems.push_back({shortcut, FileItem});
    WriteShortcut(shortcut, document);
}

void TVqInstall::CreateInternetShortcut(const std::string& urlFile, const std::string& url) {
    if (url.empty() || url == "mailto:" || url == "http://")
        return;
    DoProgress("Creating shortcut " + urlFile + " ...", 1);
    UninstallItems.push_back({urlFile, FileItem});
    ForceFolderOf(urlFile);
    WriteTextFile(urlFile, "[InternetShortcut]\r\nURL=" + url + "\r\n\r\n");
}

void TVqInstall::CreateUninstaller(const std::string& exePath, const std::string& shortcut) {
    UninstallItems.push_back({shortcut, FileItem});
    DoProgress("Creating unistaller ...", 1);
    ForceFolderOf(exePath);
    {
        TFileStream executable(FileName, TFileMode::fmOpenRead);
        TFileStream uninstaller(exePath, TFileMode::fmCreate);
        const std::uint32_t programSize = ReadPackageOffsetOf(executable);
        // Reading the offset moved the position, so it is reset before copying the first
        // programSize bytes.
        executable.SetPosition(0);
        uninstaller.CopyFrom(executable, programSize);
        // The uninstall record is appended after the copied program bytes.
        uninstaller.Seek(0, TSeekOrigin::soEnd);
        SaveUninstallRecord(uninstaller);
    }
    DoProgress("Registering unistaller ...", 1);
    {
        TRegistryKey key(THive::HKLM, UninstallKey + ProgramName);
        key.WriteString("DisplayName", ProgramName);
        // Quoted so a path with spaces runs as one command.
        key.WriteString("UninstallString", "\"" + exePath + "\"");
        key.WriteString("DisplayIcon", exePath);
    }
    WriteShortcut(shortcut, exePath);
}

} // namespace vq
