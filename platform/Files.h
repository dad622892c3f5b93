#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Files and folders of the machine. Paths are Windows paths ("C:\x\y") as the packages store
// them; the host platform maps a drive path into the folder that stands for the machine and
// takes any other path as a path of its own file system.
namespace vq {

// 100-nanosecond intervals since 1601-01-01 UTC, as Windows keeps file times.
using TFileTime = std::uint64_t;

bool FileExistsAt(const std::string& path); // a file; a folder does not count
bool FolderExistsAt(const std::string& path);
bool RemoveFile(const std::string& path);
bool RemoveEmptyFolder(const std::string& path); // fails when the folder is not empty
// Creates every missing folder along path; true when the folder exists afterwards.
bool CreateFolderPath(const std::string& path);
// Replaces target by source (both in the same folder); false when it cannot.
bool MoveFileOver(const std::string& source, const std::string& target);

// The last-write time from the directory entry; nothing when no such entry exists.
std::optional<TFileTime> ReadLastWriteTime(const std::string& path);

struct TFolderEntry {
    std::string Name;
    bool IsFolder = false;
};
// The entries of a folder without "." and ".."; empty when the folder cannot be read.
std::vector<TFolderEntry> ListFolder(const std::string& path);

} // namespace vq
