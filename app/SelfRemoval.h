#pragma once

#include "platform/System.h"

#include <string>

// The uninstaller cannot delete its own running file: it leaves that to a batch script which
// retries the deletion until the ended process lets go of the file, then removes the script.
namespace vq {

// The script's file name from the time it is written: "yyyymmddhhnnsszzz.bat".
std::string SelfRemovalScriptName(const TLocalTime& time);

// The script's text, every line ended by CR LF. Each path is quoted with its "%" doubled, so the
// command interpreter takes a folder such as "100%Profit" as written.
std::string SelfRemovalScript(const std::string& fileName, const std::string& scriptPath,
                              bool removeFolder);

// Writes the script into the temporary folder and starts it hidden at idle priority; true once
// it runs. Every failure gives false: the uninstaller then simply stays on disk.
bool DeleteSelf(const std::string& fileName, bool removeFolder);

} // namespace vq
