/*
 * Turns the program's widget type table into an engine element factory. creatableTypes picks the
 * rows that have a creator, once. Every query and both addGUIElement overloads go through that
 * list, so an index, a type id and a name all point to the same row. Creation by name finds the
 * row and then goes through creation by type. Creation by type turns a null parent into the GUI
 * root and calls the row's creator with the environment and the font manager. The constructor's
 * localizer is kept, and getLocalizer prefers whatever the currentLocalizer callback returns at
 * call time.
 */
#include "gui/factory/CGuiElementFactory.h"
#include <utility>
#include <cstring>
#include <IGUIEnvironment.h>
#include "gui/widgets/CVostrelGuiLocalizer.h"
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "l10n/IL10n.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // The creatable types, by index: the rows of the type table that have a creator.
            const std::vector<const SCustomGuiElementType*>& creatableTypes()
            {
                // Built on the first call only and kept for the rest of the run, so the indexes
                // that the count and index queries hand out never shift; the order is the table's
                // order.
                static const std::vector<const SCustomGuiElementType*> creatable = [] {
                    std::vector<const SCustomGuiElementType*> rows;
                    for (std::size_t i = 0; i < getCustomGuiElementTypeCount(); ++i)
                        if (getCustomGuiElementTypes()[i].create != nullptr)
                            rows.push_back(&getCustomGuiElementTypes()[i]);
                    return rows;
                }();
                return creatable;
            }

            // A linear search over the creatable rows only, so a type whose row has no creator is
            // not found, just like an unknown type.
            const SCustomGuiElementType* findCreatable(irr::s32 type)
            {
                for (const SCustomGuiElementType* row : creatableTypes())
                    if (static_cast<irr::s32>(row->id) == type)
                        return row;
                return nullptr;
            }
        }

        CGuiElementFactory::CGuiElementFactory(irr::gui::IGUIEnvironment* env, font::IFontManager* newFontManager,
                                               l10n::IL10n* l10n, std::function<l10n::IL10n*()> newCurrentLocalizer)
            : environment(env), fontManager(newFontManager), localizer(share(l10n)),
              currentLocalizer(std::move(newCurrentLocalizer))
        {
            // With a null l10n no ribbon localizer is registered, though getLocalizer can still
            // return what the callback gives.
            if (localizer != nullptr)
                localize::registerRibbonLocalizer(localizer.get(), env);
        }

        CGuiElementFactory::~CGuiElementFactory() = default;

        l10n::IL10n* CGuiElementFactory::getLocalizer() const
        {
            // The callback is asked on every call, so each caller gets the localizer in use at
            // that moment; an empty callback or a null result falls back to the constructor's
            // localizer.
            l10n::IL10n* current = currentLocalizer ? currentLocalizer() : nullptr;
            return current != nullptr ? current : localizer.get();
        }

        irr::gui::IGUIElement* CGuiElementFactory::addGUIElement(irr::gui::EGUI_ELEMENT_TYPE type,
                                                                 irr::gui::IGUIElement* parent)
        {
            // Without an environment nothing can be made, so every type yields null.
            if (environment == nullptr)
                return nullptr;
            if (parent == nullptr)
                parent = environment->getRootGUIElement();
            const SCustomGuiElementType* row = findCreatable(static_cast<irr::s32>(type));
            if (row == nullptr)
                return nullptr;
            // The parent keeps the element once the creation reference goes.
            const CHeld<irr::gui::IGUIElement> element = adopt(row->create(environment, parent, fontManager));
            return element.get();
        }

        irr::gui::IGUIElement* CGuiElementFactory::addGUIElement(const irr::c8* typeName, irr::gui::IGUIElement* parent)
        {
            if (typeName == nullptr)
                return nullptr;
            for (const SCustomGuiElementType* row : creatableTypes())
                if (std::strcmp(row->name, typeName) == 0)
                    return addGUIElement(toEngineType(row->id), parent);
            return nullptr;
        }

        irr::s32 CGuiElementFactory::getCreatableGUIElementTypeCount() const
        {
            return static_cast<irr::s32>(creatableTypes().size());
        }

        irr::gui::EGUI_ELEMENT_TYPE CGuiElementFactory::getCreateableGUIElementType(irr::s32 idx) const
        {
            // Both index queries check against the same count: with 5 creatable types, both 5 and
            // -1 are out of range.
            if (idx < 0 || idx >= getCreatableGUIElementTypeCount())
                return AnyGuiElementType;
            return toEngineType(creatableTypes()[static_cast<std::size_t>(idx)]->id);
        }

        const irr::c8* CGuiElementFactory::getCreateableGUIElementTypeName(irr::s32 idx) const
        {
            if (idx < 0 || idx >= getCreatableGUIElementTypeCount())
                return nullptr;
            return creatableTypes()[static_cast<std::size_t>(idx)]->name;
        }

        const irr::c8* CGuiElementFactory::getCreateableGUIElementTypeName(irr::gui::EGUI_ELEMENT_TYPE type) const
        {
            const SCustomGuiElementType* row = findCreatable(static_cast<irr::s32>(type));
            return row != nullptr ? row->name : nullptr;
        }
    }
}
