#pragma once

#include "platform/Shell.h"

#include <cstdint>
#include <string>
#include <vector>

// Shortcut files in the published Shell Link binary format, written without a shell: a header, a
// LinkInfo naming the target by its local path, and the strings, all in the ANSI code page.
namespace vq::host {

constexpr std::uint32_t HeaderSizeOfLink = 0x4C;
constexpr std::uint32_t HasLinkTargetIDList = 0x01;
constexpr std::uint32_t HasLinkInfo = 0x02;
constexpr std::uint32_t HasName = 0x04;
constexpr std::uint32_t HasRelativePath = 0x08;
constexpr std::uint32_t HasWorkingDir = 0x10;
constexpr std::uint32_t HasArguments = 0x20;
constexpr std::uint32_t HasIconLocation = 0x40;
constexpr std::uint32_t IsUnicode = 0x80;

constexpr std::uint32_t FileAttributeDirectory = 0x10;
constexpr std::uint32_t FileAttributeArchive = 0x20;

// What the shell would have looked up about the target when it saved the link.
struct TLinkTargetFacts {
    std::uint32_t FileAttributes = FileAttributeArchive;
    std::uint32_t FileSize = 0; // the low 32 bits
};

// The bytes of the .lnk file. The working folder is always written, the description, arguments
// and icon location when not empty. Raises EInvalidData for a text longer than the format holds.
std::vector<std::uint8_t> ShellLinkBytes(const TShellLinkFields& link,
                                         const TLinkTargetFacts& target);

// Reads a .lnk back: the target (from its local base path), working folder, description,
// arguments, icon, show command and hot key. Raises EInvalidData for bytes that are not a shell
// link or that end inside a structure.
TShellLinkFields ReadShellLink(const std::vector<std::uint8_t>& bytes);
// The same for a file of the machine; raises the stream errors when it cannot be read.
TShellLinkFields ReadShellLink(const std::string& linkFile);

} // namespace vq::host
