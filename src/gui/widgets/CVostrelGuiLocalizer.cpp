/*
 * Translates the texts of ribbon menus. It serializes a ribbon into a fresh attribute set,
 * rewrites the group and item text attributes through the localization service, and deserializes
 * the result back into the ribbon, which then recalculates its layout. Elements that are not
 * ribbons, a missing service or a missing file system leave the element untouched, and both entry
 * points still report success. registerRibbonLocalizer installs the localizer for the ribbon's
 * engine type.
 */
#include "gui/widgets/CVostrelGuiLocalizer.h"
#include <string>
#include <IAttributes.h>
#include <IFileSystem.h>
#include <IGUIEnvironment.h>
#include "gui/widgets/CGuiRibbonMenu.h"
#include "helpers/CHeld.h"
#include "helpers/ECustomGuiElementType.h"
#include "l10n/IL10n.h"

namespace vostrel
{
    namespace gui
    {
        namespace localize
        {
            namespace
            {
                // The ribbon's attributes; null without a file system.
                CHeld<irr::io::IAttributes> writeRibbon(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* element)
                {
                    irr::io::IFileSystem* fs = env != nullptr ? env->getFileSystem() : nullptr;
                    // The created set goes to adopt, which takes over the reference that
                    // createEmptyAttributes returns.
                    CHeld<irr::io::IAttributes> attributes =
                        adopt(fs != nullptr ? fs->createEmptyAttributes(env->getVideoDriver()) : nullptr);
                    if (attributes != nullptr)
                        element->serializeAttributes(attributes.get());
                    return attributes;
                }

                // The attributes are borrowed.
                void readRibbon(irr::gui::IGUIElement* element, irr::io::IAttributes* attributes)
                {
                    element->deserializeAttributes(attributes);
                    // The cast relies on callers checking isRibbon first.
                    static_cast<CGuiRibbonMenu*>(element)->recalculateLayout();
                }

                bool isRibbon(irr::gui::IGUIElement* element)
                {
                    return element != nullptr && element->getType() == toEngineType(ECGET_RIBBON_MENU);
                }
            }

            CVostrelGuiLocalizer::CVostrelGuiLocalizer(l10n::IL10n* newLocalizer,
                                                       irr::gui::IGUIEnvironment* newEnvironment)
                : l10n::ICustomLocalizer(newLocalizer, newEnvironment)
            {}

            bool CVostrelGuiLocalizer::localizeElement(irr::gui::IGUIElement* element)
            {
                // Returns true in every case, including when there is nothing to do.
                if (!isRibbon(element) || localizer == nullptr)
                    return true;
                const CHeld<irr::io::IAttributes> attributes = writeRibbon(environment, element);
                if (attributes == nullptr)
                    return true;
                // Wide strings all the way: umlauts and the like come through unchanged.
                auto translate = [&](const std::string& key) {
                    const std::wstring text = attributes->getAttributeAsStringW(key.c_str()).c_str();
                    attributes->setAttribute(key.c_str(), localizer->translate(text, true).c_str());
                };
                // Groups are numbered from 0, and the scan stops at the first missing GroupName_i;
                // the items of group i likewise stop at the first missing GroupItem_i_j, so a gap
                // hides any later entries. Example: GroupName_0, GroupItem_0_0, GroupItem_0_1 and
                // GroupName_1 give four translations.
                for (std::size_t i = 0;; ++i)
                {
                    const std::string group = "GroupName_" + std::to_string(i);
                    if (!attributes->existsAttribute(group.c_str()))
                        break;
                    translate(group);
                    for (std::size_t j = 0;; ++j)
                    {
                        const std::string item = "GroupItem_" + std::to_string(i) + "_" + std::to_string(j);
                        if (!attributes->existsAttribute(item.c_str()))
                            break;
                        translate(item);
                    }
                }
                // The whole attribute set is read back, so any attribute left untranslated returns
                // to the ribbon as it was written.
                readRibbon(element, attributes.get());
                return true;
            }

            bool CVostrelGuiLocalizer::restoreElement(irr::gui::IGUIElement* element)
            {
                if (!isRibbon(element) || localizer == nullptr)
                    return true;
                const CHeld<irr::io::IAttributes> attributes = writeRibbon(environment, element);
                if (attributes == nullptr)
                    return true;
                // The ribbon writes no "Item_" keys, so this leaves its texts as they are; a
                // language switch maps the shown texts back through translate.
                for (std::size_t i = 0;; ++i)
                {
                    const std::string kind = "Item_" + std::to_string(i);
                    if (!attributes->existsAttribute(kind.c_str()))
                        break;
                    const std::string value = attributes->getAttributeAsString(kind.c_str()).c_str();
                    std::string key;
                    // Only the kinds ItemGroup and Item have a text; any other kind is skipped.
                    if (value == "ItemGroup")
                        key = "ItemName_" + std::to_string(i);
                    else if (value == "Item")
                        key = "ItemText_" + std::to_string(i);
                    else
                        continue;
                    const std::wstring text = attributes->getAttributeAsStringW(key.c_str()).c_str();
                    // An ItemGroup entry keeps its text under ItemName_i and an Item entry under
                    // ItemText_i, with the same index as the kind.
                    attributes->setAttribute(key.c_str(), localizer->getDefaultText(text).c_str());
                }
                readRibbon(element, attributes.get());
                return true;
            }

            void registerRibbonLocalizer(l10n::IL10n* localizer, irr::gui::IGUIEnvironment* environment)
            {
                // Without a localization service, nothing is registered.
                if (localizer == nullptr)
                    return;
                // The localizer keeps its own reference.
                const CHeld<CVostrelGuiLocalizer> ribbon = adopt(new CVostrelGuiLocalizer(localizer, environment));
                // The localizer is keyed by the ribbon's engine type, the same type that isRibbon
                // tests.
                localizer->setCustomLocalizer(toEngineType(ECGET_RIBBON_MENU), ribbon.get());
            }
        }
    }
}
