#include "platform/Registry.h"

#include "platform/Errors.h"
#include "platform/host/MachineRegistry.h"

namespace vq {

namespace {

using host::TRegFile;
using host::TRegValueType;

// A key that cannot be created is no error here: the read that follows finds nothing, as a read
// through a key that Windows could not create finds nothing.
void TryCreateKey(TRegFile& registry, const std::string& path) {
    registry.AddKey(path);
    try {
        host::SaveMachineRegistry(registry);
    } catch (const EStreamError&) {
        registry.DeleteTree(path);
    }
}

bool TrySetString(const std::string& path, const std::string& name, const std::string& value) {
    try {
        TRegFile registry = host::LoadMachineRegistry();
        // A REG_SZ value ends at its first NUL, as Windows keeps the C string it was given.
        registry.SetValue(path, {name, TRegValueType::rvString, value.substr(0, value.find('\0'))});
        host::SaveMachineRegistry(registry);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

std::optional<std::string> ReadRegistryString(THive hive, const std::string& key,
                                              const std::string& name, bool createKey) {
    TRegFile registry = host::LoadMachineRegistry();
    const std::string path = host::HiveKeyPath(hive, key);
    if (!registry.KeyExists(path)) {
        if (createKey)
            TryCreateKey(registry, path);
        return std::nullopt;
    }
    const host::TRegValue* value = registry.FindValue(path, name);
    if (!value)
        return std::nullopt;
    if (value->Type == TRegValueType::rvOther)
        throw ERegistryException("Invalid data type for '" + name + "'");
    return value->Data;
}

struct TRegistryKey::TImpl {
    std::string Path;
    bool Opened = false;
};

TRegistryKey::TRegistryKey(THive hive, const std::string& key) : FImpl(std::make_unique<TImpl>()) {
    FImpl->Path = host::HiveKeyPath(hive, key);
    try {
        TRegFile registry = host::LoadMachineRegistry();
        if (!registry.KeyExists(FImpl->Path)) {
            registry.AddKey(FImpl->Path);
            host::SaveMachineRegistry(registry);
        }
        FImpl->Opened = true;
    } catch (const EStreamError&) {
        // As with a key Windows refuses to open: the first write reports it.
    }
}

TRegistryKey::~TRegistryKey() = default;

void TRegistryKey::WriteString(const std::string& name, const std::string& value) {
    if (!FImpl->Opened || !TrySetString(FImpl->Path, name, value))
        throw ERegistryException("Failed to set data for '" + name + "'");
}

void DeleteRegistryTree(THive hive, const std::string& key) {
    // An empty key would name the whole hive, which no uninstaller may take away.
    if (key.empty())
        return;
    try {
        TRegFile registry = host::LoadMachineRegistry();
        if (registry.DeleteTree(host::HiveKeyPath(hive, key)))
            host::SaveMachineRegistry(registry);
    } catch (const Exception&) {
        // Deleting is silent, as when Windows refuses it for lack of rights.
    }
}

} // namespace vq
