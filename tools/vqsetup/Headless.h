#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vq::tool {

// Installs the installer's package into the machine folder root as the wizard would: into the
// given terminal folders, or else into those found under the program-files folder, or else
// into the default one. Every progress message goes to out with its percentage.
void InstallHeadless(const std::string& installer, const std::string& root,
                     std::vector<std::string> terminals, std::ostream& out);

// Runs the uninstaller at its Windows path inside root, then removes it and its folder as the
// uninstaller's self-removal would once it has ended.
void UninstallHeadless(const std::string& uninstaller, const std::string& root, std::ostream& out);

} // namespace vq::tool
