/*
 * Keeps the machine's registry in one REGEDIT4 file under the machine folder. LoadMachineRegistry
 * parses that file when it exists; otherwise it builds a registry seeded from the tables here and
 * tries to store it. SaveMachineRegistry formats a whole TRegFile into a temporary file and
 * renames it over the old one. Callers load, change the TRegFile in memory, then save, so each
 * change rewrites the entire file. Both functions raise EStreamError when no machine folder is
 * set.
 */
#include "platform/host/MachineRegistry.h"

#include "platform/Errors.h"
#include "platform/host/MachineFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace vq::host {

namespace {

constexpr const char* RegistryFileName = "registry.reg";
constexpr const char* CurrentVersion = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* ShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

struct TSeedValue {
    const char* Name;
    const char* Data;
};

// Seeded under HKCU by FreshMachineRegistry, each as a plain string value, in the order listed
// here.
const TSeedValue UserShellFolders[] = {
    {"Administrative Tools",
     "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Administrative "
     "Tools"},
    {"AppData", "C:\\users\\user\\AppData\\Roaming"},
    {"Cache", "C:\\users\\user\\AppData\\Local\\Microsoft\\Windows\\INetCache"},
    {"CD Burning", "C:\\users\\user\\AppData\\Local\\Microsoft\\Windows\\Burn\\Burn"},
    {"Cookies", "C:\\users\\user\\AppData\\Local\\Microsoft\\Windows\\INetCookies"},
    {"Desktop", "C:\\users\\user\\Desktop"},
    {"Favorites", "C:\\users\\user\\Favorites"},
    {"Fonts", "C:\\windows\\Fonts"},
    {"History", "C:\\users\\user\\AppData\\Local\\Microsoft\\Windows\\History"},
    {"Local AppData", "C:\\users\\user\\AppData\\Local"},
    {"My Music", "C:\\users\\user\\Music"},
    {"My Pictures", "C:\\users\\user\\Pictures"},
    {"My Video", "C:\\users\\user\\Videos"},
    {"NetHood", "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Network Shortcuts"},
    {"Personal", "C:\\users\\user\\Documents"},
    {"PrintHood", "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Printer Shortcuts"},
    {"Programs", "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
    {"Recent", "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Recent"},
    {"SendTo", "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\SendTo"},
    {"Start Menu", "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
    {"Startup",
     "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"},
    {"Templates", "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Templates"},
};

// Seeded under HKLM at the same Shell Folders key name that the per-user table uses under HKCU.
const TSeedValue CommonShellFolders[] = {
    {"Common Administrative Tools",
     "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Administrative Tools"},
    {"Common AppData", "C:\\ProgramData"},
    {"Common Desktop", "C:\\users\\Public\\Desktop"},
    {"Common Documents", "C:\\users\\Public\\Documents"},
    {"Common Programs", "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
    {"Common Start Menu", "C:\\ProgramData\\Microsoft\\Windows\\Start Menu"},
    {"Common Startup", "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"},
    {"Common Templates", "C:\\ProgramData\\Microsoft\\Windows\\Templates"},
    {"CommonMusic", "C:\\users\\Public\\Music"},
    {"CommonPictures", "C:\\users\\Public\\Pictures"},
    {"CommonVideo", "C:\\users\\Public\\Videos"},
};

// Takes any range of TSeedValue, so both the fixed arrays and a braced initializer_list work;
// SetValue replaces a value of the same name, so seeding twice keeps a single copy.
void SeedStrings(TRegFile& registry, const std::string& path, const auto& values) {
    for (const TSeedValue& value : values)
        registry.SetValue(path, {value.Name, TRegValueType::rvString, value.Data});
}

void SeedCurrentVersion(TRegFile& registry) {
    const std::string path = HiveKeyPath(THive::HKLM, CurrentVersion);
    SeedStrings(registry, path,
                std::initializer_list<TSeedValue>{
                    {"CommonFilesDir", "C:\\Program Files\\Common Files"},
                    {"ProgramFilesDir", "C:\\Program Files"},
                });
    // Windows keeps these with a reference to the Windows folder, to be expanded by the reader.
    for (const TSeedValue& value : {TSeedValue{"DevicePath", "%SystemRoot%\\inf"},
                                    TSeedValue{"MediaPath", "%SystemRoot%\\Media"},
                                    TSeedValue{"ProgramFilesPath", "%ProgramFiles%"},
                                    TSeedValue{"WallPaperDir", "%SystemRoot%\\Web\\Wallpaper"}})
        registry.SetValue(path, {value.Name, TRegValueType::rvExpandString, value.Data});
    // SetValue makes the Setup subkey its own section, placed after the CurrentVersion one.
    registry.SetValue(path + "\\Setup", {"BootDir", TRegValueType::rvString, "C:\\"});
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    // A file that cannot be opened reads as empty text, so the open state is checked after the
    // read, and bad() catches a read that failed midway.
    std::string text{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    if (!input.is_open() || input.bad())
        throw EStreamError("Cannot read the registry file " + path);
    return text;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

// Any hive other than HKLM maps to HKEY_CURRENT_USER. Example: HKCU with "Software\X" gives
// "HKEY_CURRENT_USER\Software\X", and an empty key gives the hive name alone.
std::string HiveKeyPath(THive hive, const std::string& key) {
    const std::string hiveName = hive == THive::HKLM ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
    return key.empty() ? hiveName : hiveName + "\\" + key;
}

TRegFile FreshMachineRegistry() {
    TRegFile registry;
    SeedCurrentVersion(registry);
    SeedStrings(registry, HiveKeyPath(THive::HKLM, ShellFolders), CommonShellFolders);
    SeedStrings(registry, HiveKeyPath(THive::HKCU, ShellFolders), UserShellFolders);
    return registry;
}

TRegFile LoadMachineRegistry() {
    // Raises before the try below when no machine folder is set, so that case reaches the caller
    // rather than being swallowed.
    const std::string path = MachineFile(RegistryFileName);
    if (Exists(path))
        return TRegFile::Parse(ReadWholeFile(path));
    TRegFile fresh = FreshMachineRegistry();
    try {
        SaveMachineRegistry(fresh);
    } catch (const EStreamError&) {
        // A machine folder that cannot be written still has a registry to read.
    }
    return fresh;
}

void SaveMachineRegistry(const TRegFile& registry) {
    const std::string path = MachineFile(RegistryFileName);
    // Checked first because the rename below would otherwise replace a file that lacks write
    // permission.
    if (IsReadOnlyNative(path))
        throw EStreamError("The registry file " + path + " is read-only");
    // Written beside and renamed over, so a failed write leaves the old registry whole.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
        output << registry.Format();
        output.flush();
        if (!output) {
            // The temporary file is removed on each failure path, so only the old registry file
            // remains.
            std::remove(temporary.c_str());
            throw EStreamError("Cannot write the registry file " + path);
        }
    }
    // On POSIX, rename replaces the target in one step, so a reader sees either the old file or
    // the new one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw EStreamError("Cannot write the registry file " + path);
    }
}

} // namespace vq::host
