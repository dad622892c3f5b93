#pragma once

#include "package/VqClasses.h"

#include <filesystem>
#include <functional>
#include <string>

namespace vq::tool {

// Where a stored target path goes under folder: each folder constant becomes a folder named
// after it without braces ({metatrader}\MQL4\A.ex4 -> folder/metatrader/MQL4/A.ex4). A path
// that would leave folder raises EInvalidData.
std::filesystem::path ExtractedPath(const std::filesystem::path& folder,
                                    const std::string& targetPath, int codePage);

// Decrypts every file of the installer into folder with its stored times. progress is told
// the stored bytes done of the total.
void ExtractAll(const TVqInstall& package, const std::filesystem::path& folder, int codePage,
                const std::function<void(std::int64_t done, std::int64_t total)>& progress);

} // namespace vq::tool
