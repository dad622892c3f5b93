#include "platform/Shell.h"

#include "platform/Errors.h"
#include "platform/Streams.h"
#include "platform/host/MachineFiles.h"
#include "platform/host/MachineRoot.h"
#include "platform/host/ShellLinkFile.h"

#include <sys/stat.h>

namespace vq {

namespace {

// What the shell finds at the target when it saves a link; a missing target is saved too, as a
// file of unknown size.
host::TLinkTargetFacts TargetFacts(const std::string& target) {
    host::TLinkTargetFacts facts;
    struct stat st {};
    if (!target.empty() && ::stat(host::NativePath(target).c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            facts.FileAttributes = host::FileAttributeDirectory;
        else
            facts.FileSize = static_cast<std::uint32_t>(st.st_size);
    }
    return facts;
}

} // namespace

bool SaveShellLink(const TShellLinkFields& link, const std::string& linkFile) {
    try {
        const std::vector<std::uint8_t> bytes = host::ShellLinkBytes(link, TargetFacts(link.Path));
        TFileStream file(linkFile, TFileMode::fmCreate);
        file.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Nothing is opened on the host: the request is recorded for the test or the person to read.
bool ShellOpen(const std::string& target) {
    return host::AppendMachineLog("shell.log", target);
}

} // namespace vq
