#include "platform/host/MachineRoot.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cctype>

namespace vq::host {

namespace {
std::string& Root() {
    static std::string root;
    return root;
}
} // namespace

void SetMachineRoot(const std::string& root) {
    Root() = root;
}

const std::string& MachineRoot() {
    return Root();
}

bool IsDrivePath(const std::string& path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':' && (path.size() == 2 || path[2] == '\\');
}

// "\x" names x on the current drive, which on this machine is always C:.
bool IsRootedWithoutDrive(const std::string& path) {
    return path.size() >= 1 && path[0] == '\\' && (path.size() == 1 || path[1] != '\\');
}

std::string NativePath(const std::string& path) {
    if (IsRootedWithoutDrive(path))
        return NativePath("C:" + path);
    if (!IsDrivePath(path))
        return path;
    if (Root().empty())
        throw EStreamError("No machine folder is set for the path " + path);
    std::string rest = path.substr(2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
    return Root() + "/drive_" + drive + rest;
}

} // namespace vq::host
