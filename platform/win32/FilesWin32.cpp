/*
 * Provides file and folder helpers over the ANSI Win32 calls. Existence tests read attributes.
 * ReadLastWriteTime and ListFolder go through TFindHandle, which closes its search handle when it
 * leaves scope. Paths containing wildcards are rejected before FindFirstFileA sees them, and
 * trailing separators are stripped where a path is extended or created.
 */
#include "platform/Files.h"
#include "platform/win32/Win32Handles.h"

namespace vq {

namespace {

DWORD AttributesOf(const std::string& path) {
    // A missing path gives INVALID_FILE_ATTRIBUTES, which both existence checks test first.
    return GetFileAttributesA(path.c_str());
}

std::string WithoutTrailingSeparators(std::string path) {
    // "C:\a\\" becomes "C:\a", and a path made only of separators becomes empty.
    while (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return path;
}

// FindFirstFileA takes wildcards; a path that holds one names no single entry.
bool HasWildcard(const std::string& path) {
    return path.find_first_of("*?") != std::string::npos;
}

// Non-copyable, so the search handle is closed exactly once.
class TFindHandle {
public:
    TFindHandle(const std::string& pattern, WIN32_FIND_DATAA& data)
        : FHandle(FindFirstFileA(pattern.c_str(), &data)) {}
    ~TFindHandle() {
        if (Valid())
            FindClose(FHandle);
    }
    TFindHandle(const TFindHandle&) = delete;
    TFindHandle& operator=(const TFindHandle&) = delete;

    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
    bool Next(WIN32_FIND_DATAA& data) { return FindNextFileA(FHandle, &data) != 0; }

private:
    HANDLE FHandle;
};

bool IsDotEntry(const char* name) {
    const std::string text = name;
    return text == "." || text == "..";
}

} // namespace

bool FileExistsAt(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExistsAt(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const std::string& path) {
    return DeleteFileA(path.c_str()) != 0;
}

bool RemoveEmptyFolder(const std::string& path) {
    return RemoveDirectoryA(path.c_str()) != 0;
}

// For "C:\a\b" the parents are "C:" then "C:\a", and then the folder itself is created. A leading
// separator gives an empty parent, which is skipped.
bool CreateFolderPath(const std::string& path) {
    const std::string folder = WithoutTrailingSeparators(path);
    if (folder.empty())
        return false;
    // Each parent in turn, from the drive down; those that exist already are passed over.
    for (auto at = folder.find_first_of("\\/"); at != std::string::npos;
         at = folder.find_first_of("\\/", at + 1)) {
        const std::string parent = folder.substr(0, at);
        if (!parent.empty() && !FolderExistsAt(parent))
            CreateDirectoryA(parent.c_str(), nullptr);
    }
    CreateDirectoryA(folder.c_str(), nullptr);
    // Failures of CreateDirectoryA are not checked; the final existence test decides, so a folder
    // that already exists returns true.
    return FolderExistsAt(folder);
}

bool MoveFileOver(const std::string& source, const std::string& target) {
    return MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::optional<TFileTime> ReadLastWriteTime(const std::string& path) {
    if (HasWildcard(path))
        return std::nullopt;
    WIN32_FIND_DATAA data{};
    const TFindHandle find(path, data);
    if (!find.Valid())
        return std::nullopt;
    // High word above the low word, the same split that ToFileTime reverses.
    return (static_cast<TFileTime>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

std::vector<TFolderEntry> ListFolder(const std::string& path) {
    std::vector<TFolderEntry> entries;
    if (path.empty() || HasWildcard(path))
        return entries;
    WIN32_FIND_DATAA data{};
    // Lists the folder's contents through the "\*" pattern. If the search cannot start, the list
    // is empty.
    TFindHandle find(WithoutTrailingSeparators(path) + "\\*", data);
    for (bool more = find.Valid(); more; more = find.Next(data)) {
        // The "." and ".." entries are left out; every other entry keeps its directory bit.
        if (!IsDotEntry(data.cFileName))
            entries.push_back(
                {data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    }
    return entries;
}

} // namespace vq
