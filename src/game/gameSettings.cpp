/*
 * Reads typed settings from an attribute set and removes entries whose type disagrees with the
 * listed keys. When any listed key has the wrong type, the whole set is copied aside, cleared and
 * refilled without the mistyped entries. Every other attribute is kept, in the copy's order.
 */
#include "game/gameSettings.h"
#include <cstring>
#include <IAttributes.h>
#include <IFileSystem.h>
#include "helpers/SceneHelpers.h"

namespace vostrel
{
    namespace command
    {
        bool hasSetting(irr::io::IAttributes* settings, const char* key, irr::io::E_ATTRIBUTE_TYPE type)
        {
            return settings != nullptr && settings->existsAttribute(key) && settings->getAttributeType(key) == type;
        }

        std::wstring readTextSetting(irr::io::IAttributes* settings, const char* key, const std::wstring& fallback)
        {
            // A missing key and a key stored with another type both give the fallback.
            if (!hasSetting(settings, key, irr::io::EAT_STRING))
                return fallback;
            return settings->getAttributeAsStringW(key).c_str();
        }

        void dropWrongTypedSettings(irr::io::IAttributes* settings, irr::io::IFileSystem* fileSystem,
                                    const std::vector<SSettingKey>& keys)
        {
            if (settings == nullptr || fileSystem == nullptr)
                return;
            bool damaged = false;
            // Once damaged is true the || short-circuits, so the remaining keys are not looked up.
            for (const SSettingKey& key : keys)
                damaged = damaged || (settings->existsAttribute(key.key) && settings->getAttributeType(key.key) != key.type);
            if (!damaged)
                return;
            // If no empty set can be created, the mistyped entries stay as they are.
            irr::io::IAttributes* copy = fileSystem->createEmptyAttributes();
            if (copy == nullptr)
                return;
            copyAttributes(settings, copy);
            settings->clear();
            for (irr::u32 i = 0; i < copy->getAttributeCount(); ++i)
            {
                bool drop = false;
                for (const SSettingKey& key : keys)
                    drop = drop || (std::strcmp(copy->getAttributeName(i), key.key) == 0 &&
                                    copy->getAttributeType(i) != key.type);
                if (!drop)
                    copyAttribute(copy, static_cast<irr::s32>(i), settings);
            }
            // The copy was created here, so it is dropped here once the refill is done.
            copy->drop();
        }
    }
}
