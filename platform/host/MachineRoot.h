#pragma once

#include <string>

// The host platform stands a folder in for a Windows machine: C:\x\y lives at ROOT/drive_c/x/y,
// like in a Wine prefix, and the registry in ROOT/registry.reg.
namespace vq::host {

void SetMachineRoot(const std::string& root);
const std::string& MachineRoot();

// True for "X:" and "X:\..." paths, which live inside the machine root.
bool IsDrivePath(const std::string& path);

// The host path of a machine path: drive paths (and "\x", on drive C) are mapped into the
// machine root, resolved as Windows resolves them so that ".." never leaves the drive (raising
// EStreamError when no root is set); any other path is taken as a host path.
std::string NativePath(const std::string& path);

} // namespace vq::host
