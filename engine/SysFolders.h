#pragma once

#include <string>

namespace vq {

// The well-known folders of a Windows machine, in the order of their ordinals.
enum TSystemFolder {
    sfDesktop,
    sfStartMenu,
    sfPrograms,
    sfStartup,
    sfPersonal,
    sfMyPictures,
    sfMyMusic,
    sfMyVideo,
    sfAppData,
    sfFonts,
    sfSendTo,
    sfRecent,
    sfFavorites,
    sfCache,
    sfCookies,
    sfHistory,
    sfNetHood,
    sfPrintHood,
    sfTemplates,
    sfLocalAppData,
    sfLocalSettings,
    sfCDBurning,
    sfAdministrativeTools,
    sfWindows,
    sfSystem,
    sfTemp,
    sfSystemDrive,
    sfBootDir,
    sfProgramFiles,
    sfCommonFiles,
    sfConfigPath,
    sfDevicePath,
    sfMediaPath,
    sfWallPaperDir,
    sfCommonAdministrativeTools,
    sfCommonAppData,
    sfCommonDesktop,
    sfCommonDocuments,
    sfCommonPrograms,
    sfCommonStartMenu,
    sfCommonStartup,
    sfCommonTemplates,
    sfCommonMusic,
    sfCommonPictures,
    sfCommonVideo,
};

constexpr int SystemFolderCount = sfCommonVideo + 1;

// Where the folder lies on this machine; empty text when its source is missing.
std::string GetSystemFolder(TSystemFolder folder, bool addTrailingDelimiter);

} // namespace vq
