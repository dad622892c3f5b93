#pragma once

#include "package/PackageWriter.h"
#include "package/VqClasses.h"
#include "platform/Errors.h"
#include "platform/host/MachineRoot.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vq::test {

// A file of the package under test and its plain content.
struct TEntrySpec {
    std::string TargetPath;
    TBytes Content;
    std::string ShortcutName;
    bool OnlyIfNewer = false;
    bool KeepOnUninstall = false;
    TFileTime LastWriteTime = 0x01DA000000000000ULL;
    TFileTime CreationTime = 0x01D9000000000000ULL;
};

struct TReport {
    std::string Message;
    std::int32_t Percent;
};

// Every test gets a fresh folder standing for a Windows machine, and an installer outside it.
class MachineTest : public testing::Test {
protected:
    MachineTest() { host::SetMachineRoot(Root.Path().string()); }
    ~MachineTest() override { host::SetMachineRoot(""); }

    std::string Native(const std::string& windowsPath) const {
        return host::NativePath(windowsPath);
    }
    bool Exists(const std::string& windowsPath) const {
        return std::filesystem::exists(Native(windowsPath));
    }
    TBytes ReadMachineFile(const std::string& windowsPath) const {
        return ReadFileBytes(Native(windowsPath));
    }
    void WriteMachineFile(const std::string& windowsPath, const TBytes& bytes) const {
        WriteFileBytes(Native(windowsPath), bytes);
    }

    // Writes an installer for the product (its fields as set by configure) and loads it back
    // the way the program does, with every progress report recorded in Reports.
    std::unique_ptr<TVqInstall> Installer(const std::vector<TEntrySpec>& entries,
                                          const std::function<void(TVqInstall&)>& configure = {});

    // Loads an uninstaller from the machine and records its reports.
    std::unique_ptr<TVqUninstall> Uninstaller(const std::string& windowsPath);

    std::vector<std::string> Messages() const;

    TTempFolder Root;
    std::string InstallerPath = (Root.Path() / "setup.exe").string();
    std::vector<TReport> Reports;
};

inline TBytes Text(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

} // namespace vq::test
