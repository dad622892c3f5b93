/*
 * Writes Windows shortcut files and opens targets through the shell. SaveShellLink creates a
 * shell-link COM object, fills it from the given fields, then saves it through the object's
 * IPersistFile interface under the file name converted to wide characters. ShellOpen passes a
 * target to ShellExecuteA with the "open" verb. Both hold a TComScope for the length of the call,
 * so COM is set up on the calling thread even when nothing else has done so.
 */
#include "platform/Shell.h"
#include "platform/win32/Win32Handles.h"

#include <shellapi.h>
#include <shlobj.h>

namespace vq {

namespace {

constexpr int LinkNameSize = MAX_PATH;

void SetFields(IShellLinkA& link, const TShellLinkFields& fields) {
    // The results are not looked at: a missing target still gives a usable shortcut.
    link.SetArguments(fields.Arguments.c_str());
    link.SetShowCmd(fields.ShowCommand);
    link.SetWorkingDirectory(fields.WorkingDirectory.c_str());
    link.SetPath(fields.Path.c_str());
    link.SetDescription(fields.Description.c_str());
    link.SetHotkey(fields.Hotkey);
    link.SetIconLocation(fields.IconLocation.c_str(), fields.IconIndex);
}

} // namespace

bool SaveShellLink(const TShellLinkFields& link, const std::string& linkFile) {
    const win32::TComScope com;
    win32::TComPtr<IShellLinkA> shellLink;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                shellLink.PutVoid())))
        return false;
    // The link object must be filled before its IPersistFile interface is asked for, because Save
    // writes whatever the object holds at that moment.
    SetFields(*shellLink.Get(), link);
    win32::TComPtr<IPersistFile> file;
    if (FAILED(shellLink->QueryInterface(IID_IPersistFile, file.PutVoid())))
        return false;
    wchar_t name[LinkNameSize] = {};
    // The ANSI code page is used as the source encoding. The -1 length converts the terminator
    // too. A name longer than the MAX_PATH buffer makes the call return 0, and the function then
    // gives false instead of saving under a cut name.
    if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, linkFile.c_str(), -1, name, LinkNameSize) == 0)
        return false;
    // TRUE makes the saved file the object's current file.
    return SUCCEEDED(file->Save(name, TRUE));
}

bool ShellOpen(const std::string& target) {
    const win32::TComScope com;
    const HINSTANCE result =
        ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Values above 32 mean success; anything lower is an error code.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace vq
