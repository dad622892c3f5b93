#pragma once

#include <string>

namespace vq {

// Creates every missing folder of path's folder part, right before path is written.
// A path without a folder part cannot be placed anywhere and raises.
void ForceFolderOf(const std::string& path);

// Writes a shortcut to target, started in target's folder.
void WriteShortcut(const std::string& linkFile, const std::string& target);

} // namespace vq
