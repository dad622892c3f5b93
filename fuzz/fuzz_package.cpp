// Reads arbitrary bytes as an installer and as an uninstaller, and decrypts every file entry the
// package names: nothing may crash, hang or read outside its buffers. Errors with the system's
// messages are fine.
#include "package/LbProc.h"
#include "package/SubStreams.h"
#include "package/VqClasses.h"
#include "platform/Errors.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void ExtractEntries(vq::TVqInstall& package, vq::TMemoryStream& file) {
    for (const auto& entry : package.Files) {
        vq::TSubStream window(&file, entry->Offset,
                              static_cast<std::int64_t>(entry->Offset) + entry->Size - 1, false);
        vq::TMemoryStream output;
        try {
            window.Seek(0, vq::TSeekOrigin::soBeginning);
            vq::CryptStream(window, output, package.Key.data(), vq::KeySize, false);
        } catch (const vq::Exception&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    {
        vq::TMemoryStream file(bytes);
        vq::TVqInstall package;
        try {
            package.LoadFromStream(file);
        } catch (const vq::Exception&) {
        }
        ExtractEntries(package, file);
    }
    {
        vq::TMemoryStream file(bytes);
        vq::TVqUninstall record;
        try {
            record.LoadFromStream(file);
        } catch (const vq::Exception&) {
        }
    }
    return 0;
}
