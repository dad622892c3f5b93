/*
 * Helpers for the files kept beside the drive folders: MachineFile builds ROOT/name and raises
 * when no root is set, IsReadOnlyNative tests a regular file's owner write bit, and
 * AppendMachineLog adds one newline-free record per call.
 */
#include "platform/host/MachineFiles.h"

#include "platform/Errors.h"
#include "platform/host/MachineRoot.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace vq::host {

std::string MachineFile(const std::string& name) {
    if (MachineRoot().empty())
        throw EStreamError("No machine folder is set for " + name);
    return MachineRoot() + "/" + name;
}

bool IsReadOnlyNative(const std::string& native) {
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

bool AppendMachineLog(const std::string& name, const std::string& line) {
    if (MachineRoot().empty())
        return false;
    // A line break inside the request would split its record; it is written as a space.
    std::string record = line;
    std::replace_if(
        record.begin(), record.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    // The root was checked above, so MachineFile cannot raise here, and append mode keeps earlier
    // records.
    std::ofstream log(MachineFile(name), std::ios::binary | std::ios::app);
    log << record << '\n';
    log.flush();
    return static_cast<bool>(log);
}

} // namespace vq::host
