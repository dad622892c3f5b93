/*
 * Prepares folders for the install steps and writes shortcuts: WriteShortcut first creates the
 * link's folders, then saves a link whose working folder is the target's folder part.
 */
#include "engine/FileSteps.h"

#include "engine/AnsiText.h"
#include "engine/ShellLink.h"
#include "platform/Errors.h"
#include "platform/Files.h"

namespace vq {

void ForceFolderOf(const std::string& path) {
    const std::string folder = ExtractFilePath(path);
    if (folder.empty())
        throw EStreamError("Unable to create directory for " + path);
    CreateFolderPath(folder);
}

void WriteShortcut(const std::string& linkFile, const std::string& target) {
    ForceFolderOf(linkFile);
    TShellLink link;
    link.Path = target;
    link.WorkingDirectory = ExtractFilePath(target);
    link.SaveToFile(linkFile);
}

} // namespace vq
