/*
 * Builds packages for the engine tests. Installer writes a real installer file from a product
 * description and a list of entries, then loads it back the way the program does. Uninstaller
 * loads an uninstall record. Both send every progress report into Reports, and Messages reduces
 * those reports to their texts.
 */
#include "MachineFixture.h"

namespace vq::test {

std::unique_ptr<TVqInstall>
MachineTest::Installer(const std::vector<TEntrySpec>& entries,
                       const std::function<void(TVqInstall&)>& configure) {
    TVqInstall package;
    package.Clear();
    package.ProgramName = "Alpha";
    package.Key = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    // configure runs before the entries are added, so it can set product fields only.
    if (configure)
        configure(package);
    std::vector<TPackageContent> contents;
    for (const TEntrySpec& wanted : entries) {
        TVqInstallFile& entry = package.AddFile();
        entry.TargetPath = wanted.TargetPath;
        entry.ShortcutName = wanted.ShortcutName;
        entry.OnlyIfNewer = wanted.OnlyIfNewer;
        entry.KeepOnUninstall = wanted.KeepOnUninstall;
        entry.LastWriteTime = wanted.LastWriteTime;
        entry.CreationTime = wanted.CreationTime;
        // Each content is given as its size plus a factory that makes a new memory stream over its
        // own copy of the bytes, so the writer can open the content when it needs it.
        contents.push_back(
            {static_cast<std::int64_t>(wanted.Content.size()),
             [bytes = wanted.Content] { return std::make_unique<TMemoryStream>(bytes); }});
    }
    {
        // The 1024 bytes of 0x5A are the program part written in front of the package.
        TMemoryStream stub(TBytes(1024, 0x5A));
        TFileStream file(InstallerPath, TFileMode::fmCreate);
        WriteInstaller(file, stub, package, contents);
    }
    auto loaded = std::make_unique<TVqInstall>();
    // The returned installer is the one read from disk, not package, so the tests run on what the
    // loader produced.
    loaded->LoadFromFile(InstallerPath);
    loaded->OnProgress = [this](TVqData&, const std::string& message, std::int32_t percent) {
        Reports.push_back({message, percent});
    };
    return loaded;
}

std::unique_ptr<TVqUninstall> MachineTest::Uninstaller(const std::string& windowsPath) {
    auto record = std::make_unique<TVqUninstall>();
    record->LoadFromFile(windowsPath);
    record->OnProgress = [this](TVqData&, const std::string& message, std::int32_t percent) {
        Reports.push_back({message, percent});
    };
    return record;
}

std::vector<std::string> MachineTest::Messages() const {
    std::vector<std::string> messages;
    for (const TReport& report : Reports)
        messages.push_back(report.Message);
    return messages;
}

} // namespace vq::test
