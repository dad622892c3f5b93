#pragma once

#include <string>
#include <vector>

namespace vq::tool {

struct TBuildOptions {
    std::string Project;
    std::string Output; // empty: "<name>-setup.exe" in the current folder
    std::string Arch = "x86";
    std::string Stub; // empty: stub-<arch>.exe beside the tool
};

// Each command prints its result on standard output and raises on failure.
void BuildCommand(const TBuildOptions& options);
void InfoCommand(const std::string& file, bool json, int codePage);
void ExtractCommand(const std::string& file, const std::string& folder, int codePage);

} // namespace vq::tool
