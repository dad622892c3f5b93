/*
 * Maps each stored Windows-style target path onto a path under a chosen folder and writes every
 * installer entry there decrypted. ExtractedPath splits on backslashes and turns folder constants
 * and drive letters into plain folder names. It refuses any component that could leave the folder.
 * ExtractAll resolves each entry's path before creating its file, then copies the entry's byte
 * range through CryptStream, restores its times and reports progress in stored bytes.
 */
#include "tools/vqsetup/Extract.h"

#include "package/LbProc.h"
#include "package/SubStreams.h"
#include "platform/Errors.h"
#include "tools/vqsetup/CodePage.h"

namespace vq::tool {

namespace fs = std::filesystem;

namespace {

std::string FolderName(const std::string& component) {
    // The braces are stripped before the safety check, so {..} becomes ".." and is refused.
    if (component.size() > 2 && component.front() == '{' && component.back() == '}')
        return component.substr(1, component.size() - 2);
    // A drive such as C: becomes the folder C.
    if (component.size() == 2 && component[1] == ':')
        return component.substr(0, 1);
    return component;
}

bool IsSafeName(const std::string& name) {
    // The explicit length 2 makes the set hold both "/" and the NUL byte, which a plain C string
    // literal could not carry.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

} // namespace

fs::path ExtractedPath(const fs::path& folder, const std::string& targetPath, int codePage) {
    fs::path result = folder;
    std::size_t from = 0;
    bool any = false;
    // The loop runs up to the size inclusive so that the text after the last backslash is handled
    // as well. Setting from to size + 1 ends it.
    while (from <= targetPath.size()) {
        const std::size_t slash = targetPath.find('\\', from);
        const std::string component =
            targetPath.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        from = slash == std::string::npos ? targetPath.size() + 1 : slash + 1;
        // Leading, trailing and doubled backslashes produce empty components, which are skipped.
        // For example, \\a\\b gives folder/a/b.
        if (component.empty())
            continue;
        const std::string name = FolderName(component);
        // The check runs on the raw code-page bytes before they are converted to UTF-8.
        if (!IsSafeName(name))
            throw EInvalidData("The target path " + AnsiToUtf8(targetPath, codePage) +
                               " would leave " + folder.string());
        result /= AnsiToUtf8(name, codePage);
        any = true;
    }
    // An empty path, or one made only of backslashes, adds no component and is refused.
    if (!any)
        throw EInvalidData("The target path \"" + AnsiToUtf8(targetPath, codePage) +
                           "\" names no file");
    return result;
}

void ExtractAll(const TVqInstall& package, const fs::path& folder, int codePage,
                const std::function<void(std::int64_t done, std::int64_t total)>& progress) {
    std::int64_t total = 0, done = 0;
    // The total counts stored sizes, so progress grows by each entry's stored size rather than by
    // its plain size.
    for (const auto& entry : package.Files)
        total += entry->Size;
    TFileStream installer(package.FileName, TFileMode::fmOpenRead);
    for (const auto& entry : package.Files) {
        // A refused path throws before that entry's file is created, but files written for earlier
        // entries remain.
        const fs::path target = ExtractedPath(folder, entry->TargetPath, codePage);
        fs::create_directories(target.parent_path());
        TFileStream output(target.string(), TFileMode::fmCreate);
        // The last argument gives an inclusive end position, hence the -1. It is computed in 64
        // bits.
        TSubStream window(&installer, entry->Offset,
                          static_cast<std::int64_t>(entry->Offset) + entry->Size - 1, false);
        window.Seek(0, TSeekOrigin::soBeginning);
        CryptStream(window, output, package.Key.data(), KeySize, false);
        // The last access time is set to the last write time.
        output.SetTimes(entry->CreationTime, entry->LastWriteTime, entry->LastWriteTime);
        done += entry->Size;
        if (progress)
            progress(done, total);
    }
}

} // namespace vq::tool
