/*
 * Builds the table of folder placeholders such as "{app}" and substitutes them into target paths.
 * Each placeholder is replaced without regard to case and in table order. A value that contains a
 * later placeholder's name is therefore expanded again.
 */
#include "engine/AnsiText.h"
#include "engine/SysFolders.h"
#include "package/VqClasses.h"

namespace vq {

void TVqInstall::BuildFolderConstants(TFolderConstants& list) const {
    list = {
        {"{app}", GetSystemFolder(sfProgramFiles, false) + "\\" + ProgramName},
        {"{bootdir}", GetSystemFolder(sfBootDir, false)},
        {"{windir}", GetSystemFolder(sfWindows, false)},
        {"{winsysdir}", GetSystemFolder(sfSystem, false)},
        {"{mydocuments}", GetSystemFolder(sfPersonal, false)},
        {"{desktop}", GetSystemFolder(sfDesktop, false)},
    };
}

std::string TVqInstall::ExpandFolderConstants(const std::string& path,
                                              const TFolderConstants& list) {
    std::string result = path;
    for (const TFolderConstant& constant : list)
        result = ReplaceIgnoringCase(result, constant.Name, constant.Value);
    return result;
}

} // namespace vq
