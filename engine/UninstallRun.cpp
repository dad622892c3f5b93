/*
 * Removes each recorded file and then each recorded folder, and after that deletes the program's
 * Uninstall registry entry, with one progress step for each. A file that cannot be deleted gets a
 * zero-weight warning and the run continues. Folders are attempted only after all files are
 * handled. An empty ProgramName skips the registry step, which would otherwise address the whole
 * Uninstall key.
 */
#include "package/VqClasses.h"
#include "platform/Files.h"
#include "platform/Registry.h"

namespace vq {

void TVqUninstall::Execute() {
    StepsDone = 0;
    // Every file and folder, "Unregistering uninstaller ..." and "Done.": the run ends at 100.
    StepCount = static_cast<std::int32_t>(Files.size() + Folders.size()) + 2;
    for (const std::string& file : Files) {
        DoProgress("Delete file " + file + " ...", 1);
        if (!RemoveFile(file))
            DoProgress("WARNING: Unable to delete file " + file + " ...", 0);
    }
    for (const std::string& folder : Folders) {
        DoProgress("Remove folder " + folder + " ...", 1);
        RemoveEmptyFolder(folder);
    }
    DoProgress("Unregistering uninstaller ...", 1);
    if (!ProgramName.empty())
        DeleteRegistryTree(
            THive::HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + ProgramName);
    DoProgress("Done.", 1);
}

} // namespace vq
