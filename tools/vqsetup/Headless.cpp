/*
 * Runs an installer package or an uninstall record without the wizard, against a folder that
 * stands for the Windows machine. Both entry points call UseMachine first, so the root is set
 * before anything is loaded or any Windows path is checked. They then load the package or record,
 * reject it if it has no program name, send its progress to a text stream and call Execute.
 * Uninstall then deletes the uninstaller and its folder, if that folder is left empty.
 */
#include "tools/vqsetup/Headless.h"

#include "engine/AnsiText.h"
#include "engine/MetaTraderFolders.h"
#include "package/VqClasses.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/host/MachineRoot.h"

#include <cstdio>
#include <filesystem>

namespace vq::tool {

namespace {

void UseMachine(const std::string& root) {
    std::filesystem::create_directories(root);
    // create_directories runs first so that a fresh root exists. The root is stored absolute and
    // normalized, so a relative argument such as "m/../m" becomes one fixed path.
    host::SetMachineRoot(std::filesystem::absolute(root).lexically_normal().string());
}

void PrintProgress(TVqData& data, std::ostream& out) {
    // The lambda holds out by reference, so it is valid only while out lives. Both callers run
    // Execute before they return.
    data.OnProgress = [&out](TVqData&, const std::string& message, std::int32_t percent) {
        char prefix[16];
        // "%3d" pads to three columns, so 7 prints as "[  7%] " and 100 prints as "[100%] ".
        // snprintf cuts anything longer to fit the 16 bytes.
        std::snprintf(prefix, sizeof prefix, "[%3d%%] ", percent);
        out << prefix << message << std::endl;
    };
}

} // namespace

void InstallHeadless(const std::string& installer, const std::string& root,
                     std::vector<std::string> terminals, std::ostream& out) {
    UseMachine(root);
    TVqInstall package;
    package.LoadFromFile(installer);
    if (package.ProgramName.empty())
        throw EInvalidData(installer + " holds no install package");
    if (terminals.empty())
        terminals = FindTerminalFolders();
    // This is reached when no --terminal was given and the search found nothing. The default
    // folder is then used and the choice is reported.
    if (terminals.empty()) {
        terminals.push_back(DefaultTerminalFolder());
        out << "No MetaTrader folder found; installing into " << terminals.back() << std::endl;
    }
    package.TargetFolders = terminals;
    PrintProgress(package, out);
    package.Execute();
}

void UninstallHeadless(const std::string& uninstaller, const std::string& root, std::ostream& out) {
    UseMachine(root);
    // The path is checked before loading, so a host-style path fails with an example of the
    // expected form.
    if (!host::IsDrivePath(uninstaller))
        throw EInvalidData("Give the uninstaller as a Windows path such as "
                           "\"C:\\Program Files\\Alpha\\Uninstall.exe\"");
    TVqUninstall record;
    record.LoadFromFile(uninstaller);
    if (record.ProgramName.empty())
        throw EInvalidData(uninstaller + " holds no uninstall record");
    PrintProgress(record, out);
    record.Execute();
    // Removal happens only after Execute returns without throwing, so a failed uninstall leaves
    // the uninstaller in place.
    out << "Removing " << uninstaller << std::endl;
    RemoveFile(uninstaller);
    RemoveEmptyFolder(ExtractFilePath(uninstaller));
}

} // namespace vq::tool
