#pragma once

#include "platform/Shell.h"

#include <string>

namespace vq {

// One shell shortcut; every shortcut the installer makes sets only Path and WorkingDirectory.
class TShellLink : public TShellLinkFields {
public:
    // The shell's refusal is not an error: the shortcut is then simply missing.
    void SaveToFile(const std::string& linkFile) const { SaveShellLink(*this, linkFile); }
};

} // namespace vq
