/*
 * Implements the platform's file operations on a POSIX host. Each machine path is mapped to a host
 * path by host::NativePath and then handed to stat, unlink, rmdir, mkdir, rename or the directory
 * calls. File removal and replacement refuse folder and read-only targets before calling the host,
 * as Windows does. Failures come back as false, an empty optional or an empty listing, though
 * NativePath may raise for a drive path when no machine folder is set.
 */
#include "platform/Files.h"

#include "platform/host/MachineFiles.h"
#include "platform/host/MachineRoot.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vq {

namespace {

std::optional<struct stat> StatNative(const std::string& native) {
    struct stat st {};
    if (native.empty() || ::stat(native.c_str(), &st) != 0)
        return std::nullopt;
    return st;
}

bool IsFolderNative(const std::string& native) {
    const auto st = StatNative(native);
    return st && S_ISDIR(st->st_mode);
}

// Where CreateFolderPath starts making folders: a drive path never creates the machine folder
// itself, as no Windows program can create a missing drive.
std::size_t FirstCreatableSeparator(const std::string& path) {
    // Example: with root "/m", "C:\x\y" maps to "/m/drive_c/x/y", and searching from index 3 skips
    // the root's own slash, so the first folder made is "/m/drive_c". A host path starts the
    // search at 1, so its leading "/" never yields an empty prefix.
    return host::IsDrivePath(path) ? host::MachineRoot().size() + 1 : 1;
}

TFileTime ToFileTime(const timespec& time) {
    constexpr std::int64_t UnixEpochAsFileTime = 116444736000000000LL;
    // Counts 100-ns ticks: tv_sec 1 and tv_nsec 500 give 10000000 + 5 plus the epoch offset, and
    // any time before the offset clamps to 0.
    const std::int64_t ticks = static_cast<std::int64_t>(time.tv_sec) * 10000000 +
                               time.tv_nsec / 100 + UnixEpochAsFileTime;
    return ticks < 0 ? 0 : static_cast<TFileTime>(ticks);
}

struct TDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

bool FileExistsAt(const std::string& path) {
    const auto st = StatNative(host::NativePath(path));
    return st && S_ISREG(st->st_mode);
}

bool FolderExistsAt(const std::string& path) {
    return IsFolderNative(host::NativePath(path));
}

bool RemoveFile(const std::string& path) {
    const std::string native = host::NativePath(path);
    if (IsFolderNative(native) || host::IsReadOnlyNative(native))
        return false;
    return ::unlink(native.c_str()) == 0;
}

bool RemoveEmptyFolder(const std::string& path) {
    const std::string native = host::NativePath(path);
    return !native.empty() && ::rmdir(native.c_str()) == 0;
}

bool CreateFolderPath(const std::string& path) {
    const std::string native = host::NativePath(path);
    if (native.empty())
        return false;
    // Each mkdir result is ignored, since prefixes that already exist simply fail; the final
    // folder check decides the result, so an existing path returns true.
    for (std::size_t slash = native.find('/', FirstCreatableSeparator(path));
         slash != std::string::npos; slash = native.find('/', slash + 1))
        ::mkdir(native.substr(0, slash).c_str(), 0755);
    ::mkdir(native.c_str(), 0755);
    return IsFolderNative(native);
}

bool MoveFileOver(const std::string& source, const std::string& target) {
    const std::string nativeSource = host::NativePath(source);
    const std::string nativeTarget = host::NativePath(target);
    // Windows refuses to replace a read-only file or a folder.
    if (!StatNative(nativeSource) || IsFolderNative(nativeTarget) ||
        host::IsReadOnlyNative(nativeTarget))
        return false;
    return std::rename(nativeSource.c_str(), nativeTarget.c_str()) == 0;
}

std::optional<TFileTime> ReadLastWriteTime(const std::string& path) {
    const auto st = StatNative(host::NativePath(path));
    if (!st)
        return std::nullopt;
    return ToFileTime(st->st_mtim);
}

std::vector<TFolderEntry> ListFolder(const std::string& path) {
    std::vector<TFolderEntry> entries;
    const std::unique_ptr<DIR, TDirCloser> dir(::opendir(host::NativePath(path).c_str()));
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        // Flag 0 follows symbolic links, so a link to a folder lists as a folder, and an entry
        // whose stat fails lists as not a folder.
        const bool isFolder =
            ::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        entries.push_back({name, isFolder});
    }
    // The host gives no order; a sorted listing keeps runs repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name < b.Name; });
    return entries;
}

} // namespace vq
