#include "gui/widgets/getCustomGuiElementTypes.h"
#include <string>
#include "gui/widgets/CGuiLogDisplay.h"
#include "gui/widgets/CGuiRibbonMenu.h"
#include "gui/widgets/CGuiVostrelAnchorTab.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/widgets/CGuiVostrelCircleBar.h"
#include "gui/widgets/CGuiVostrelEditBox.h"
#include "gui/widgets/CGuiVostrelGridTab.h"
#include "gui/widgets/CGuiVostrelLayoutContainer.h"
#include "gui/widgets/CGuiVostrelListBox.h"
#include "gui/widgets/CGuiVostrelProgressBar.h"
#include "gui/widgets/CGuiVostrelStaticText.h"
#include "gui/widgets/CGuiVostrelWindow.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            using irr::gui::IGUIElement;
            using irr::gui::IGUIEnvironment;
            const irr::core::rect<irr::s32> NewElementArea(0, 0, 0, 0);

            // The creator of a widget whose constructor takes (environment, parent, id, area, font
            // manager), or (environment, parent, id, area) when it draws no text of its own.
            template <typename T>
            IGUIElement* createWithFont(IGUIEnvironment* e, IGUIElement* p, font::IFontManager* f)
            {
                return new T(e, p, -1, NewElementArea, f);
            }
            template <typename T>
            IGUIElement* createPlain(IGUIEnvironment* e, IGUIElement* p, font::IFontManager*)
            {
                return new T(e, p, -1, NewElementArea);
            }
            IGUIElement* createLogDisplay(IGUIEnvironment* e, IGUIElement* p, font::IFontManager*)
            {
                return new CGuiLogDisplay(e, p, NewElementArea);
            }
            IGUIElement* createStaticText(IGUIEnvironment* e, IGUIElement* p, font::IFontManager* f)
            {
                return new CGuiVostrelStaticText(L"", false, false, e, p, -1, NewElementArea, f);
            }

            // The names are part of the GUI file format: "VostrelSeleectDialog" is spelt so. The
            // ids are fixed too (ECustomGuiElementType). The factory's creatable types are the rows
            // with a creator, in this order.
            const SCustomGuiElementType WidgetTypes[] = {
                {ECGET_RIBBON_MENU, "RibbonMenu", &createPlain<CGuiRibbonMenu>},
                {ECGET_LOG_DISPLAY, "LogDisplay", &createLogDisplay},
                {ECGET_STATIC_TEXT, "VostrelStaticText", &createStaticText},
                {ECGET_BUTTON, "VostrelButton", &createWithFont<CGuiVostrelButton>},
                {ECGET_EDIT_BOX, "VostrelEditBox", &createWithFont<CGuiVostrelEditBox>},
                {ECGET_LIST_BOX, "VostrelListBox", &createWithFont<CGuiVostrelListBox>},
                {ECGET_WINDOW, "VostrelWindow", &createWithFont<CGuiVostrelWindow>},
                {ECGET_FILE_DIALOG, "VostrelFileDialog", nullptr},
                {ECGET_COLOR_DIALOG, "VostrelColorDialog", nullptr},
                {ECGET_LAYOUT_CONTAINER, "VostrelLayoutContainer", &createWithFont<CGuiVostrelLayoutContainer>},
                {ECGET_FONT_DIALOG, "VostrelFontDialog", nullptr},
                {ECGET_SELECT_DIALOG, "VostrelSeleectDialog", nullptr},
                {ECGET_GRID_TAB, "VostrelGridTab", &createPlain<CGuiVostrelGridTab>},
                {ECGET_PROGRESS_BAR, "VostrelProgressBar", &createPlain<CGuiVostrelProgressBar>},
                {ECGET_CIRCLE_BAR, "VostrelCircleBar", &createPlain<CGuiVostrelCircleBar>},
                {ECGET_ANCHOR_TAB, "VostrelAnchorTab", &createPlain<CGuiVostrelAnchorTab>},
            };
            constexpr std::size_t WidgetTypeCount = sizeof(WidgetTypes) / sizeof(WidgetTypes[0]);
        }

        const SCustomGuiElementType* getCustomGuiElementTypes() { return WidgetTypes; }
        std::size_t getCustomGuiElementTypeCount() { return WidgetTypeCount; }

        const char* getCustomGuiElementTypeName(irr::s32 type)
        {
            for (const SCustomGuiElementType& entry : WidgetTypes)
                if (entry.id == type)
                    return entry.name;
            return nullptr;
        }

        irr::gui::EGUI_ELEMENT_TYPE getCustomGuiElementTypeFromName(const std::string& name)
        {
            for (const SCustomGuiElementType& entry : WidgetTypes)
                if (name == entry.name)
                    return toEngineType(entry.id);
            return AnyGuiElementType;
        }
    }
}
