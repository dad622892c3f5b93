#pragma once

#include "package/VqClasses.h"

#include <functional>
#include <memory>
#include <vector>

namespace vq {

// Where the plain content of one file entry comes from.
struct TPackageContent {
    std::int64_t Size = 0;
    std::function<std::unique_ptr<TStream>()> Open;
};

// Bytes of plain content done so far, of the total; called as the contents are stored.
using TWriteProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Writes the tag stream of an install package: ascending tags, file entries last, end marker.
void WriteInstallPackage(TStream& output, const TVqInstall& package);

// Writes an installer: the stub program with its package offset field set, the package, and
// every content encrypted under package.Key, back to back in the order of package.Files
// (contents[i] belongs to package.Files[i]). Sets each entry's Size and Offset.
void WriteInstaller(TStream& output, TStream& stub, TVqInstall& package,
                    const std::vector<TPackageContent>& contents,
                    const TWriteProgress& progress = {});

} // namespace vq
