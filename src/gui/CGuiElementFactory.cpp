/*
 * Creates the program's custom GUI widgets, either by type or by type name. The Creatable table
 * fixes the index order that the count and index queries report. The name lookups search that
 * table through getCustomGuiElementTypeName and then go to the type switch in addGUIElement. The
 * localizer given at construction is held shared and registered for the ribbon menu. getLocalizer
 * prefers whatever the callback returns.
 */
#include "gui/CGuiElementFactory.h"
#include <utility>
#include <cstring>
#include <IGUIEnvironment.h>
#include "gui/CGuiLogDisplay.h"
#include "gui/CGuiRibbonMenu.h"
#include "gui/CGuiVostrelAnchorTab.h"
#include "gui/CGuiVostrelButton.h"
#include "gui/CGuiVostrelCircleBar.h"
#include "gui/CGuiVostrelEditBox.h"
#include "gui/CGuiVostrelGridTab.h"
#include "gui/CGuiVostrelLayoutContainer.h"
#include "gui/CGuiVostrelListBox.h"
#include "gui/CGuiVostrelProgressBar.h"
#include "gui/CGuiVostrelStaticText.h"
#include "gui/CGuiVostrelWindow.h"
#include "gui/CVostrelGuiLocalizer.h"
#include "helpers/ECustomGuiElementType.h"
#include "l10n/IL10n.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // The creatable types, by index.
            const ECustomGuiElementType Creatable[] = {
                ECGET_RIBBON_MENU, ECGET_LOG_DISPLAY,  ECGET_STATIC_TEXT, ECGET_BUTTON,
                ECGET_EDIT_BOX,    ECGET_LIST_BOX,     ECGET_WINDOW,      ECGET_LAYOUT_CONTAINER,
                ECGET_GRID_TAB,    ECGET_PROGRESS_BAR, ECGET_CIRCLE_BAR,  ECGET_ANCHOR_TAB,
            };
            // The count comes from the array, so the range checks follow any change to Creatable;
            // it is 12 today. A new entry also needs a case in the addGUIElement switch, or
            // creating it returns null.
            constexpr irr::s32 CreatableCount = static_cast<irr::s32>(sizeof(Creatable) / sizeof(Creatable[0]));
        }

        CGuiElementFactory::CGuiElementFactory(irr::gui::IGUIEnvironment* env, font::IFontManager* newFontManager,
                                               l10n::IL10n* l10n, std::function<l10n::IL10n*()> newCurrentLocalizer)
            : environment(env), fontManager(newFontManager), localizer(share(l10n)),
              currentLocalizer(std::move(newCurrentLocalizer))
        {
            // Without a localizer the ribbon menu gets no localizer registered.
            if (localizer != nullptr)
                localize::registerRibbonLocalizer(localizer.get(), env);
        }

        CGuiElementFactory::~CGuiElementFactory() = default;

        l10n::IL10n* CGuiElementFactory::getLocalizer() const
        {
            // The callback is asked on each call and its answer wins. An empty callback or a null
            // answer falls back to the localizer from construction, which may itself be null.
            l10n::IL10n* current = currentLocalizer ? currentLocalizer() : nullptr;
            return current != nullptr ? current : localizer.get();
        }

        irr::gui::IGUIElement* CGuiElementFactory::addGUIElement(irr::gui::EGUI_ELEMENT_TYPE type,
                                                                 irr::gui::IGUIElement* parent)
        {
            if (environment == nullptr)
                return nullptr;
            // A null parent becomes the root element, so every created element has a parent to
            // hold it.
            if (parent == nullptr)
                parent = environment->getRootGUIElement();
            // Each element starts as an empty rectangle at the origin and needs a position after
            // it is created.
            const irr::core::rect<irr::s32> r(0, 0, 0, 0);
            irr::gui::IGUIElement* element = nullptr;
            // The switch compares as s32 so the custom type values can be matched against the
            // engine's type.
            switch (static_cast<irr::s32>(type))
            {
            case ECGET_LOG_DISPLAY: element = new CGuiLogDisplay(environment, parent, r); break;
            case ECGET_RIBBON_MENU: element = new CGuiRibbonMenu(environment, parent, -1, r); break;
            case ECGET_STATIC_TEXT:
                element = new CGuiVostrelStaticText(L"", false, false, environment, parent, -1, r, fontManager);
                break;
            case ECGET_BUTTON: element = new CGuiVostrelButton(environment, parent, -1, r, fontManager); break;
            case ECGET_EDIT_BOX: element = new CGuiVostrelEditBox(environment, parent, -1, r, fontManager); break;
            case ECGET_LIST_BOX: element = new CGuiVostrelListBox(environment, parent, -1, r, fontManager); break;
            case ECGET_WINDOW: element = new CGuiVostrelWindow(environment, parent, -1, r, fontManager); break;
            case ECGET_LAYOUT_CONTAINER:
                element = new CGuiVostrelLayoutContainer(environment, parent, -1, r, fontManager);
                break;
            case ECGET_GRID_TAB: element = new CGuiVostrelGridTab(environment, parent, -1, r); break;
            case ECGET_PROGRESS_BAR: element = new CGuiVostrelProgressBar(environment, parent, -1, r); break;
            case ECGET_CIRCLE_BAR: element = new CGuiVostrelCircleBar(environment, parent, -1, r); break;
            case ECGET_ANCHOR_TAB: element = new CGuiVostrelAnchorTab(environment, parent, -1, r); break;
            // Any type without a case returns null, and nothing is created.
            default: return nullptr;
            }
            // In Irrlicht, new leaves a reference count of one and the parent took its own
            // reference. Dropping the factory's reference leaves the parent as the only owner, and
            // the returned pointer is not grabbed for the caller.
            element->drop();
            return element;
        }

        irr::gui::IGUIElement* CGuiElementFactory::addGUIElement(const irr::c8* typeName, irr::gui::IGUIElement* parent)
        {
            if (typeName == nullptr)
                return nullptr;
            // The name must match exactly, case included, and only creatable types are searched.
            // An unknown name returns null.
            for (ECustomGuiElementType type : Creatable)
            {
                const char* name = getCustomGuiElementTypeName(type);
                if (name != nullptr && std::strcmp(name, typeName) == 0)
                    return addGUIElement(toEngineType(type), parent);
            }
            return nullptr;
        }

        irr::s32 CGuiElementFactory::getCreatableGUIElementTypeCount() const { return CreatableCount; }

        irr::gui::EGUI_ELEMENT_TYPE CGuiElementFactory::getCreateableGUIElementType(irr::s32 idx) const
        {
            // An index outside 0 to CreatableCount - 1 gives AnyGuiElementType. For example, 12 is
            // out of range, while 0 gives the ribbon menu type.
            if (idx < 0 || idx >= CreatableCount)
                return AnyGuiElementType;
            return toEngineType(Creatable[idx]);
        }

        const irr::c8* CGuiElementFactory::getCreateableGUIElementTypeName(irr::s32 idx) const
        {
            // An out-of-range index gives a null name instead of reading past the table.
            if (idx < 0 || idx >= CreatableCount)
                return nullptr;
            return getCustomGuiElementTypeName(Creatable[idx]);
        }

        const irr::c8* CGuiElementFactory::getCreateableGUIElementTypeName(irr::gui::EGUI_ELEMENT_TYPE type) const
        {
            // This reverse lookup compares numeric values; an engine type equal to no creatable
            // one gives null.
            for (ECustomGuiElementType t : Creatable)
                if (static_cast<irr::s32>(t) == static_cast<irr::s32>(type))
                    return getCustomGuiElementTypeName(t);
            return nullptr;
        }
    }
}
