#pragma once
#include <string>
#include <vector>
#include <EAttributes.h>

namespace irr
{
    namespace io
    {
        class IAttributes;
        class IFileSystem;
    }
}

namespace vostrel
{
    // Typed access to stored settings ("setup.xml"): a key stored with another type than its
    // owner writes counts as absent, so a damaged file gives the defaults.
    bool hasSetting(irr::io::IAttributes* settings, const char* key, irr::io::E_ATTRIBUTE_TYPE type);
    std::wstring readTextSetting(irr::io::IAttributes* settings, const char* key, const std::wstring& fallback);

    struct SSettingKey
    {
        const char* key;
        irr::io::E_ATTRIBUTE_TYPE type;
    };

    // Removes every listed key whose stored type differs from the listed one, keeping all other
    // keys in their order, so that the key can be written again with its own type (the engine
    // can neither remove one attribute nor change the type of an existing one). True when a
    // key was removed.
    bool dropWrongTypedSettings(irr::io::IAttributes* settings, irr::io::IFileSystem* fileSystem,
                                const std::vector<SSettingKey>& keys);
}
