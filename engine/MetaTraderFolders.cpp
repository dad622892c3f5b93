/*
 * Finds MetaTrader 4 terminal folders below the program-files folder. The trailing backslash is
 * dropped from that folder, so each joined path has exactly one separator.
 */
#include "engine/MetaTraderFolders.h"

#include "engine/SysFolders.h"
#include "platform/Files.h"

namespace vq {

namespace {
std::string ProgramFilesBase() {
    std::string base = GetSystemFolder(sfProgramFiles, false);
    if (!base.empty() && base.back() == '\\')
        base.pop_back();
    return base;
}
} // namespace

std::vector<std::string> FindTerminalFolders() {
    const std::string base = ProgramFilesBase();
    std::vector<std::string> folders;
    for (const TFolderEntry& entry : ListFolder(base)) {
        const std::string folder = base + "\\" + entry.Name;
        // Entries that are files, or folders without terminal.exe, are skipped.
        if (entry.IsFolder && FileExistsAt(folder + "\\terminal.exe"))
            folders.push_back(folder);
    }
    return folders;
}

std::string DefaultTerminalFolder() {
    return ProgramFilesBase() + "\\MetaTrader 4";
}

} // namespace vq
