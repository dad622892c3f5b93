/*
 * Resolves each TSystemFolder to a path. Folders up to sfAdministrativeTools read the user's Shell
 * Folders values, and the common folders read the machine's. The sfProgramFiles to sfWallPaperDir
 * range reads the CurrentVersion key, expanding environment references. The rest come from system
 * calls or the boot folder. ValueNames is indexed by ordinal, so its order must follow
 * TSystemFolder.
 */
#include "engine/SysFolders.h"

#include "platform/Registry.h"
#include "platform/System.h"

#include <array>

namespace vq {

namespace {

const char* const ShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const CurrentVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const char* const SetupKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Setup";

// The registry value behind each folder that has one, by ordinal; the others are empty here.
constexpr std::array<const char*, SystemFolderCount> ValueNames = {
    "Desktop",
    "Start Menu",
    "Programs",
    "Startup",
    "Personal",
    "My Pictures",
    "My Music",
    "My Video",
    "AppData",
    "Fonts",
    "SendTo",
    "Recent",
    "Favorites",
    "Cache",
    "Cookies",
    "History",
    "NetHood",
    "PrintHood",
    "Templates",
    "Local AppData",
    "Local Settings",
    "CD Burning",
    "Administrative Tools",
    "",
    "",
    "",
    "",
    "", // Windows, system, temp, system drive, boot folder
    "ProgramFilesDir",
    "CommonFilesDir",
    "ConfigPath",
    "DevicePath",
    "MediaPath",
    "WallPaperDir",
    "Common Administrative Tools",
    "Common AppData",
    "Common Desktop",
    "Common Documents",
    "Common Programs",
    "Common Start Menu",
    "Common Startup",
    "Common Templates",
    "CommonMusic",
    "CommonPictures",
    "CommonVideo"};

std::string ReadOrEmpty(THive hive, const char* key, const char* name, bool createKey) {
    // A missing key or value gives empty text.
    return ReadRegistryString(hive, key, name, createKey).value_or("");
}

std::string BootFolder() {
    std::string folder = ReadOrEmpty(THive::HKLM, SetupKey, "BootDir", false);
    if (folder.empty())
        folder = "C:\\";
    if (folder.back() == '\\')
        folder.pop_back();
    return folder;
}

std::string CurrentVersionPath(const char* name) {
    const std::string text = ReadOrEmpty(THive::HKLM, CurrentVersionKey, name, true);
    // Text without '%' is returned exactly as read.
    return text.find('%') == std::string::npos ? text : ExpandEnvironment(text);
}

std::string ReadSystemFolder(TSystemFolder folder) {
    // The branches rely on ordinal ranges: testing the common folders before sfProgramFiles keeps
    // them out of the CurrentVersion branch.
    if (folder <= sfAdministrativeTools)
        return ReadOrEmpty(THive::HKCU, ShellFoldersKey, ValueNames[folder], true);
    if (folder >= sfCommonAdministrativeTools)
        return ReadOrEmpty(THive::HKLM, ShellFoldersKey, ValueNames[folder], true);
    if (folder >= sfProgramFiles)
        return CurrentVersionPath(ValueNames[folder]);
    switch (folder) {
    case sfWindows:
        return WindowsDirectory();
    case sfSystem:
        return SystemDirectory();
    case sfTemp:
        return TempDirectory();
    case sfSystemDrive:
        // The system folder's first two characters: drive letter and colon.
        return SystemDirectory().substr(0, 2);
    // Only sfBootDir reaches this branch.
    default:
        return BootFolder();
    }
}

} // namespace

std::string GetSystemFolder(TSystemFolder folder, bool addTrailingDelimiter) {
    std::string path = ReadSystemFolder(folder);
    // Empty text becomes "\" when a delimiter is asked for.
    if (addTrailingDelimiter && (path.empty() || path.back() != '\\'))
        path += '\\';
    return path;
}

} // namespace vq
