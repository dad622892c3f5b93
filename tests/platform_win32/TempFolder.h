/*
 * Gives each test a fresh folder under the temporary folder, named from the process id and a
 * per-process counter. The folder is created on construction and deleted with its contents on
 * destruction.
 */
#pragma once

#include "platform/Files.h"
#include "platform/System.h"

#include <windows.h>

#include <string>

namespace vq::test {

// A folder of its own under the machine's temporary folder, removed with all it holds.
class TTempFolder {
public:
    TTempFolder() : FPath(TempDirectory() + "vq_test_" + UniquePart()) { CreateFolderPath(FPath); }
    ~TTempFolder() { RemoveTree(FPath); }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return FPath; }
    // Joins with a backslash, and the name may itself hold further levels.
    std::string operator/(const std::string& name) const { return FPath + "\\" + name; }

    static void RemoveTree(const std::string& path) {
        // Depth first: files and subfolders go before the folder itself, and failures are ignored.
        for (const TFolderEntry& entry : ListFolder(path)) {
            const std::string child = path + "\\" + entry.Name;
            if (entry.IsFolder)
                RemoveTree(child);
            else
                RemoveFile(child);
        }
        RemoveEmptyFolder(path);
    }

private:
    static std::string UniquePart() {
        static int counter = 0;
        return std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
    }

    std::string FPath;
};

} // namespace vq::test
