#pragma once

#include "package/VqClasses.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace vq::tool {

// What a file carries: an installer's package or an uninstaller's record.
struct TLoadedFile {
    std::unique_ptr<TVqInstall> Install;
    std::unique_ptr<TVqUninstall> Uninstall;
};

// Loads whichever of the two the file holds; raises EInvalidData when it holds neither.
TLoadedFile LoadPackageFile(const std::string& fileName);

// The plain size of an entry's content, read from its final block.
std::int64_t PlainSize(TStream& installer, const TVqInstall& package, const TVqInstallFile& entry);

std::string DescribeText(const TLoadedFile& file, int codePage);
nlohmann::ordered_json DescribeJson(const TLoadedFile& file, int codePage);

} // namespace vq::tool
