/*
 * Reads typed values from a settings attribute set and repairs the set when listed keys were
 * stored with the wrong type. readTextSetting goes through hasSetting, so a key stored with
 * another type yields the fallback. dropWrongTypedSettings rebuilds the set through the attribute
 * copiers of SceneHelpers.
 */
#include "helpers/SettingsHelpers.h"
#include "helpers/CHeld.h"
#include <cstring>
#include <IAttributes.h>
#include <IFileSystem.h>
#include "helpers/SceneHelpers.h"

namespace vostrel
{
    bool hasSetting(irr::io::IAttributes* settings, const char* key, irr::io::E_ATTRIBUTE_TYPE type)
    {
        return settings != nullptr && settings->existsAttribute(key) && settings->getAttributeType(key) == type;
    }

    std::wstring readTextSetting(irr::io::IAttributes* settings, const char* key, const std::wstring& fallback)
    {
        if (!hasSetting(settings, key, irr::io::EAT_STRING))
            return fallback;
        return settings->getAttributeAsStringW(key).c_str();
    }

    namespace
    {
        // A key absent from the list is never counted as wrong-typed; names are compared exactly,
        // case included.
        bool isWrongTyped(irr::io::IAttributes* settings, irr::s32 index, const std::vector<SSettingKey>& keys)
        {
            for (const SSettingKey& key : keys)
                if (std::strcmp(settings->getAttributeName(index), key.key) == 0 &&
                    settings->getAttributeType(index) != key.type)
                    return true;
            return false;
        }
    }

    bool dropWrongTypedSettings(irr::io::IAttributes* settings, irr::io::IFileSystem* fileSystem,
                                const std::vector<SSettingKey>& keys)
    {
        if (settings == nullptr || fileSystem == nullptr)
            return false;
        // This first pass only detects damage and stops at the first hit, so a set without damage
        // is left untouched.
        bool damaged = false;
        for (irr::u32 i = 0; i < settings->getAttributeCount() && !damaged; ++i)
            damaged = isWrongTyped(settings, static_cast<irr::s32>(i), keys);
        if (!damaged)
            return false;
        // All attributes go into a temporary copy, the settings are cleared, and only the
        // correctly typed ones come back, appended in their old order. If the copy cannot be
        // created, false is returned before clear, leaving the settings as they were.
        const CHeld<irr::io::IAttributes> copy = adopt(fileSystem->createEmptyAttributes());
        if (copy == nullptr)
            return false;
        copyAttributes(settings, copy.get());
        settings->clear();
        for (irr::u32 i = 0; i < copy->getAttributeCount(); ++i)
            if (!isWrongTyped(copy.get(), static_cast<irr::s32>(i), keys))
                copyAttribute(copy.get(), static_cast<irr::s32>(i), settings);
        return true;
    }
}
