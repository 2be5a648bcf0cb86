#pragma once
#include <EGUIElementTypes.h>
#include <irrTypes.h>

namespace vostrel
{
    namespace gui
    {
        // The element type ids of the own widgets. Fixed numbers above the engine's own types;
        // 27, 29 and 31 are not assigned. GUI files store the type names, not the ids: each id has
        // its row (name, creator) in gui/widgets/getCustomGuiElementTypes.cpp.
        enum ECustomGuiElementType
        {
            ECGET_LOG_DISPLAY = 28,
            ECGET_RIBBON_MENU = 30,
            ECGET_STATIC_TEXT = 32,
            ECGET_BUTTON = 33,
            ECGET_EDIT_BOX = 34,
            ECGET_LIST_BOX = 35,
            ECGET_WINDOW = 36,
            ECGET_FILE_DIALOG = 37,
            ECGET_COLOR_DIALOG = 38,
            ECGET_LAYOUT_CONTAINER = 39,
            ECGET_FONT_DIALOG = 40,
            ECGET_SELECT_DIALOG = 41,
            ECGET_GRID_TAB = 42,
            ECGET_PROGRESS_BAR = 43,
            ECGET_CIRCLE_BAR = 44,
            ECGET_ANCHOR_TAB = 45
        };

        // "Any element type" in every search for elements: the engine's type count.
        constexpr irr::gui::EGUI_ELEMENT_TYPE AnyGuiElementType = irr::gui::EGUIET_COUNT;

        inline irr::gui::EGUI_ELEMENT_TYPE toEngineType(ECustomGuiElementType type)
        {
            return static_cast<irr::gui::EGUI_ELEMENT_TYPE>(type);
        }
    }
}
