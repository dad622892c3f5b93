#pragma once

#include "platform/Registry.h"
#include "platform/host/RegFile.h"

#include <string>

// The machine's registry: ROOT/registry.reg, read whole on each use and written whole on each
// change; it is small, and so a crash can never leave it half-applied in memory.
namespace vq::host {

// "HKEY_LOCAL_MACHINE\" + key, as the key is named in the file.
std::string HiveKeyPath(THive hive, const std::string& key);

// The values a fresh Windows keeps where this system looks: the folders of a user named "user",
// the common folders and the program-files folders.
TRegFile FreshMachineRegistry();

// The registry file; a missing one is seeded with FreshMachineRegistry (and written when it can
// be). Raises EStreamError when the file exists but cannot be read.
TRegFile LoadMachineRegistry();

// Replaces the registry file; raises EStreamError when it cannot. A registry file without write
// permission stands for a registry that refuses changes, as for a user without rights.
void SaveMachineRegistry(const TRegFile& registry);

} // namespace vq::host
