/*
 * Runs an installation. It counts the progress steps, copies each packaged file out of the running
 * executable to its expanded target, then writes expert settings, documents, internet shortcuts
 * and the uninstaller. Files whose target names "{metatrader}" are installed once per terminal
 * folder, with that placeholder rebound before each pass; the rest go only on the first pass. Each
 * item written is appended to UninstallItems. A file's content first goes to a ".vqpart" file
 * beside the target and replaces the target only when complete.
 */
#include "engine/AnsiText.h"
#include "engine/FileSteps.h"
#include "engine/SysFolders.h"
#include "package/LbProc.h"
#include "package/SubStreams.h"
#include "package/VqClasses.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <algorithm>
#include <array>

namespace vq {

namespace {

constexpr std::size_t ExpertRecordSize = 292;
// The record positions set by the eight characters of the expert settings text, taken in this
// order.
constexpr std::array<std::size_t, 8> ExpertFlagOffsets = {4, 8, 12, 36, 40, 20, 24, 28};

bool LivesInTerminal(const TVqInstallFile& entry) {
    // Lower-cased first, so the placeholder counts in any letter case.
    return AsciiLowerCase(entry.TargetPath).find("{metatrader}") != std::string::npos;
}

bool NeedsCopy(const TVqInstallFile& entry, const std::string& target) {
    if (!entry.OnlyIfNewer || !FileExistsAt(target))
        return true;
    const auto existing = ReadLastWriteTime(target);
    // When the existing file's time cannot be read, the file is not copied.
    return existing && *existing < entry.LastWriteTime;
}

std::string WebsiteUrl(const std::string& website) {
    std::string url = Trim(website);
    if (!url.empty() && url.find("http://") == std::string::npos)
        url = "http://" + url;
    return url;
}

std::string EmailUrl(const std::string& contactName, const std::string& email) {
    if (Trim(email).empty())
        return "";
    return "mailto:" + (contactName.empty() ? email : contactName + " <" + email + ">");
}

bool WritesUrl(const std::string& url) {
    // The bare prefixes count as no address; this test must agree with CreateInternetShortcut so
    // the planned count matches the steps actually taken.
    return !url.empty() && url != "mailto:" && url != "http://";
}

void SetSetupFolder(TFolderConstants& list, const std::string& terminal) {
    // The placeholder is found by its upper-cased name; the first pass adds it and later passes
    // overwrite its value.
    const auto entry = std::find_if(list.begin(), list.end(), [](const TFolderConstant& c) {
        return AnsiUpperCase(c.Name) == "{METATRADER}";
    });
    if (entry == list.end())
        list.push_back({"{metatrader}", terminal});
    else
        entry->Value = terminal;
}

// Where a content is written before it replaces its target.
std::string PartialFileOf(const std::string& target) {
    return target + ".vqpart";
}

// Removes the partial file unless it has been moved over its target.
class TPartialFile {
public:
    explicit TPartialFile(std::string path) : FPath(std::move(path)) {}
    ~TPartialFile() {
        if (!FPath.empty())
            RemoveFile(FPath);
    }
    TPartialFile(const TPartialFile&) = delete;
    TPartialFile& operator=(const TPartialFile&) = delete;
    const std::string& Path() const { return FPath; }
    void Release() { FPath.clear(); }

private:
    std::string FPath;
};

} // namespace

void TVqInstall::Execute() {
    const auto folderCount = static_cast<std::int32_t>(TargetFolders.size());
    std::int32_t planned = 0;
    // One step per entry per pass: with 2 terminal folders and 3 files, 1 of them under
    // "{metatrader}", this plans 3 + 1 = 4 steps.
    for (std::int32_t pass = 0; pass < folderCount; ++pass)
        for (const auto& entry : Files)
            planned += pass == 0 || LivesInTerminal(*entry) ? 1 : 0;
    if (!ExpertSettings.empty())
        planned += folderCount;
    for (const std::string* text : {&InfoText, &LicenseText, &NewsText})
        planned += text->empty() ? 0 : 2;
    const std::string websiteUrl = WebsiteUrl(Website);
    const std::string emailUrl = EmailUrl(ContactName, Email);
    planned += (WritesUrl(websiteUrl) ? 1 : 0) + (WritesUrl(emailUrl) ? 1 : 0);
    StepsDone = 0;
    StepCount = planned + 3; // the uninstaller's two steps and "Done."

    const std::string programFolder = GetSystemFolder(sfProgramFiles, false) + "\\" + ProgramName;
    const std::string startMenuFolder =
        GetSystemFolder(sfCommonPrograms, false) + "\\" + ProgramName;
    // Both folders are recorded up front, whether or not any file later lands in them.
    UninstallItems.push_back({programFolder, FolderItem});
    UninstallItems.push_back({startMenuFolder, FolderItem});

    {
        // The block closes the executable stream before the later steps, since CreateUninstaller
        // opens FileName again.
        TFolderConstants constants;
        BuildFolderConstants(constants);
        TFileStream executable(FileName, TFileMode::fmOpenRead);
        for (std::int32_t pass = 0; pass < folderCount; ++pass) {
            // Rebinds "{metatrader}" to this pass's terminal before any entry of the pass is
            // expanded.
            SetSetupFolder(constants, TargetFolders[static_cast<std::size_t>(pass)]);
            for (const auto& entry : Files)
                if (pass == 0 || LivesInTerminal(*entry))
                    InstallEntry(*entry, executable, constants, startMenuFolder);
        }
    }

    if (!ExpertSettings.empty())
        for (const std::string& terminal : TargetFolders) {
            DoProgress("Overriding MetaTrader settings in " + terminal + " ...", 1);
            ApplyExpertSettings(terminal);
        }
    CreateDocument(programFolder + "\\Readme.rtf", startMenuFolder + "\\Readme.lnk", InfoText);
    CreateDocument(programFolder + "\\License.rtf", startMenuFolder + "\\License.lnk", LicenseText);
    CreateDocument(programFolder + "\\What's New.rtf", startMenuFolder + "\\What's New.lnk",
                   NewsText);
    CreateInternetShortcut(startMenuFolder + "\\" + Publisher + " Website.url", websiteUrl);
    CreateInternetShortcut(startMenuFolder + "\\Contact Email.url", emailUrl);
    CreateUninstaller(programFolder + "\\Uninstall.exe", startMenuFolder + "\\Uninstall.lnk");
    DoProgress("Done.", 1);
}

void TVqInstall::InstallEntry(const TVqInstallFile& entry, TStream& executable,
                              const TFolderConstants& constants,
                              const std::string& startMenuFolder) {
    const std::string target = ExpandFolderConstants(entry.TargetPath, constants);
    ForceFolderOf(target);
    if (NeedsCopy(entry, target)) {
        DoProgress("Copying file " + target + " ...", 1);
        // The content is complete on disk before the existing file is touched, so a failed
        // copy never leaves a truncated file in the user's place.
        TPartialFile partial(PartialFileOf(target));
        ExtractContent(entry, executable, partial.Path());
        // If the old file cannot be removed, the partial file is discarded, a zero-weight warning
        // is shown and the target is not recorded for uninstall.
        if (FileExistsAt(target) && !RemoveFile(target)) {
            DoProgress("WARNING: Unable to overwrite " + target + " ...", 0);
        } else {
            if (!MoveFileOver(partial.Path(), target))
                throw EFCreateError(target, "The new content could not be put in place.");
            // Release stops the destructor from deleting what is now the target.
            partial.Release();
            if (!entry.KeepOnUninstall)
                UninstallItems.push_back({target, FileItem});
        }
    } else {
        DoProgress("Skipping " + ExtractFileName(target) + ", found newer version at " + target +
                       " ...",
                   1);
    }
    // The shortcut is written and recorded even when the copy was skipped or the overwrite failed.
    if (!entry.ShortcutName.empty()) {
        const std::string link = startMenuFolder + "\\" + entry.ShortcutName + ".lnk";
        WriteShortcut(link, target);
        UninstallItems.push_back({link, FileItem});
    }
}

void TVqInstall::ExtractContent(const TVqInstallFile& entry, TStream& executable,
                                const std::string& target) {
    TFileStream output(target, TFileMode::fmCreate);
    // The window's end is given as its last byte, Offset + Size - 1, computed in 64 bits so the
    // sum cannot wrap.
    TSubStream window(&executable, entry.Offset,
                      static_cast<std::int64_t>(entry.Offset) + entry.Size - 1, false);
    window.Seek(0, TSeekOrigin::soBeginning);
    CryptStream(window, output, Key.data(), KeySize, false);
    // The stored last-write time is what NeedsCopy compares against on a later run.
    output.SetTimes(entry.CreationTime, entry.LastWriteTime, entry.LastWriteTime);
}

void TVqInstall::ApplyExpertSettings(const std::string& folder) {
    std::string settings = ExpertSettings;
    // Short settings are padded with blanks, which leave their flags alone; e.g. "10" sets the
    // first flag to 1, the second to 0 and keeps the other six.
    if (settings.size() < ExpertFlagOffsets.size())
        settings.resize(ExpertFlagOffsets.size(), ' ');
    std::string fileName = folder;
    if (fileName.empty() || fileName.back() != '\\')
        fileName += '\\';
    fileName += "config\\experts.ini";
    ForceFolderOf(fileName);

    // A missing file starts from zeros with the first two bytes set; an existing file supplies its
    // bytes, and if it is shorter the rest stay zero.
    std::array<std::uint8_t, ExpertRecordSize> record{};
    record[0] = 0x90;
    record[1] = 0x01;
    if (FileExistsAt(fileName)) {
        TFileStream existing(fileName, TFileMode::fmOpenRead);
        existing.Read(record.data(), ExpertRecordSize);
    }
    for (std::size_t i = 0; i < ExpertFlagOffsets.size(); ++i) {
        if (settings[i] != ' ')
            record[ExpertFlagOffsets[i]] = settings[i] == '1' ? 1 : 0;
    }
    // The whole record is rewritten, so bytes outside the eight flags keep their read or initial
    // values.
    TFileStream file(fileName, TFileMode::fmCreate);
    file.WriteBuffer(record.data(), ExpertRecordSize);
}

} // namespace vq
