#pragma once

#include "package/JpegPicture.h"
#include "package/TagStreams.h"
#include "platform/Files.h"
#include "platform/Streams.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vq {

constexpr std::uint32_t InstallMagic = MakeMagic("VQIN");
constexpr std::uint32_t UninstallMagic = MakeMagic("VQUN");

// The content key is stored combined with this byte by exclusive or. It only keeps the key from
// standing in the clear; every reader and writer of packages shares it.
constexpr std::uint8_t KeyMask = 0xA7;

constexpr std::int32_t KeySize = 16;
using TContentKey = std::array<std::uint8_t, KeySize>;

class TVqData;
using TProgressEvent =
    std::function<void(TVqData& sender, const std::string& message, std::int32_t percent)>;

// What the installer and the uninstaller share: the product and the progress of a run.
class TVqData {
public:
    TVqData();
    virtual ~TVqData() = default;
    TVqData(const TVqData&) = delete;
    TVqData& operator=(const TVqData&) = delete;

    virtual void Clear();
    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void Execute() = 0;

    void LoadFromFile(const std::string& fileName);
    void DoProgress(const std::string& message, std::int32_t steps);

    std::string FileName;
    std::int32_t StepsDone = 0;
    std::int32_t StepCount = 0;
    std::unique_ptr<TJpegPicture> Banner;
    TProgressEvent OnProgress;
    bool ShowBranding = true;
    std::string ProgramName;
    std::int32_t VersionMajor = 0;
    std::int32_t VersionMinor = 0;
    std::int32_t VersionBuild = 0;
    std::int32_t VersionRelease = 0;
    std::string Publisher;
    std::string Website;
    std::string Address;
    std::string ContactName;
    std::string Email;
};

// One file of the package; its content lies encrypted at Offset in the installer.
class TVqInstallFile {
public:
    std::string TargetPath;
    std::int32_t Size = 0;
    TFileTime CreationTime = 0;
    TFileTime LastWriteTime = 0;
    std::string ShortcutName;
    std::int32_t Offset = 0;
    bool OnlyIfNewer = false;
    bool KeepOnUninstall = false;
};

// A path the uninstaller is to remove: a folder (tag 1) or a file (tag 0).
struct TUninstallItem {
    std::string Path;
    std::int32_t Tag = 0;
};
constexpr std::int32_t FolderItem = 1;
constexpr std::int32_t FileItem = 0;

// The folder constants of stored target paths ("{app}" ...), in the order they are replaced.
struct TFolderConstant {
    std::string Name;
    std::string Value;
};
using TFolderConstants = std::vector<TFolderConstant>;

// The run side of the two data classes (Execute and its helpers) lives in engine/. Execute is
// declared first so that it is the class's key function: the virtual table is emitted with it,
// in the engine, and this package code refers to nothing of the engine's.
class TVqInstall : public TVqData {
public:
    void Execute() override;
    void Clear() override;
    void LoadFromStream(TStream& stream) override;

    TVqInstallFile& AddFile();
    void SaveUninstallRecord(TStream& stream);

    // The run's helpers, public so that the pieces of an install can be driven one by one.
    void ApplyExpertSettings(const std::string& folder);
    void BuildFolderConstants(TFolderConstants& list) const;
    static std::string ExpandFolderConstants(const std::string& path, const TFolderConstants& list);
    void CreateDocument(const std::string& document, const std::string& shortcut,
                        const std::string& text);
    void CreateInternetShortcut(const std::string& urlFile, const std::string& url);
    void CreateUninstaller(const std::string& exePath, const std::string& shortcut);

    std::vector<TUninstallItem> UninstallItems;
    std::vector<std::unique_ptr<TVqInstallFile>> Files;
    std::vector<std::string> TargetFolders;
    std::string ExpertSettings;
    std::string LicenseText;
    std::string InfoText;
    std::string NewsText;
    TContentKey Key{};

private:
    void ReadFileEntry(TTagStreamAdapter& adapter);
    void InstallEntry(const TVqInstallFile& entry, TStream& executable,
                      const TFolderConstants& constants, const std::string& startMenuFolder);
    void ExtractContent(const TVqInstallFile& entry, TStream& executable,
                        const std::string& target);
};

class TVqUninstall : public TVqData {
public:
    void Execute() override;
    void Clear() override;
    void LoadFromStream(TStream& stream) override;

    std::vector<std::string> Files;
    std::vector<std::string> Folders;
};

// The percentage of done of total, rounded to the nearest integer as Windows' MulDiv does;
// -1 for a total of 0.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator);

} // namespace vq
