#pragma once

#include <cstdint>
#include <string>

namespace vq {

// The properties of a shell shortcut (.lnk), with the defaults of a new shell link object.
struct TShellLinkFields {
    std::string Arguments;
    std::string Description;
    std::uint16_t Hotkey = 0;
    std::string IconLocation;
    std::int32_t IconIndex = -1;
    std::string Path;
    std::int32_t ShowCommand = 1;
    std::string WorkingDirectory;
};

// Writes the shortcut file; false when the shell did not write it.
bool SaveShellLink(const TShellLinkFields& link, const std::string& linkFile);

// Opens a document, folder or URL with its registered program.
bool ShellOpen(const std::string& target);

} // namespace vq
