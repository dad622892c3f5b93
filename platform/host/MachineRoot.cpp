#include "platform/host/MachineRoot.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cctype>
#include <vector>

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

// The components of a path below its drive as Windows resolves them: "\" and "/" both separate,
// "." stays, ".." goes up but never above the drive's root. So nothing a package names can
// reach outside the machine folder.
std::string ResolvedBelowDrive(const std::string& rest) {
    std::vector<std::string> components;
    std::size_t from = 0;
    while (from <= rest.size()) {
        const std::size_t end = std::min(rest.find_first_of("\\/", from), rest.size());
        const std::string component = rest.substr(from, end - from);
        if (component == "..") {
            if (!components.empty())
                components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        from = end + 1;
    }
    std::string resolved;
    for (const std::string& component : components)
        resolved += "/" + component;
    return resolved;
}

std::string NativePath(const std::string& path) {
    if (IsRootedWithoutDrive(path))
        return NativePath("C:" + path);
    if (!IsDrivePath(path))
        return path;
    if (Root().empty())
        throw EStreamError("No machine folder is set for the path " + path);
    const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
    return Root() + "/drive_" + drive + ResolvedBelowDrive(path.substr(2));
}

} // namespace vq::host
