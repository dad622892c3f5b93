#pragma once

#include <string>

// The files beside the drive folders that stand for the rest of the machine: its registry and the
// logs of what it was asked to start or open.
namespace vq::host {

// ROOT/name; raises EStreamError when no machine folder is set.
std::string MachineFile(const std::string& name);

// Windows' read-only attribute lives on the host as a regular file without write permission;
// checked on the mode bits because root may write anything.
bool IsReadOnlyNative(const std::string& native);

// Appends line as one record to ROOT/name; false when the file cannot be written.
bool AppendMachineLog(const std::string& name, const std::string& line);

} // namespace vq::host
