#pragma once

#include "package/PackageWriter.h"
#include "package/VqClasses.h"

#include <memory>
#include <string>
#include <vector>

namespace vq::tool {

// One file of the product: where it comes from on this machine and its package entry.
struct TProjectFile {
    std::string Source;
    std::int64_t Size = 0;
};

// A product as a project file describes it, ready to be written as an installer.
struct TProject {
    std::unique_ptr<TVqInstall> Package = std::make_unique<TVqInstall>();
    std::vector<TProjectFile> Files; // Files[i] belongs to Package->Files[i]
};

// Reads a TOML project file. Paths in it are relative to its folder. A bad file raises
// EInvalidData whose message begins with "<file>:<line>:".
TProject LoadProject(const std::string& projectFile);

// The contents in package order, each opened from its source when it is stored.
std::vector<TPackageContent> ProjectContents(const TProject& project);

} // namespace vq::tool
