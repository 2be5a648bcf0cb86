#pragma once
#include <string>
#include <vector>
#include <EGUIElementTypes.h>
#include <irrTypes.h>

namespace vostrel
{
    namespace gui
    {
        // The element type ids of the own widgets. Fixed numbers above the engine's own types;
        // 27, 29 and 31 are not assigned. GUI files store the type names below, not the ids.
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

        // Positions in the type-name table.
        enum ECustomGuiTypeName
        {
            ECGTN_ANCHOR_TAB = 0,
            ECGTN_BUTTON,
            ECGTN_CIRCLE_BAR,
            ECGTN_COLOR_DIALOG,
            ECGTN_EDIT_BOX,
            ECGTN_FILE_DIALOG,
            ECGTN_FONT_DIALOG,
            ECGTN_GRID_TAB,
            ECGTN_LAYOUT_CONTAINER,
            ECGTN_LIST_BOX,
            ECGTN_PROGRESS_BAR,
            ECGTN_SELECT_DIALOG,
            ECGTN_STATIC_TEXT,
            ECGTN_WINDOW,
            ECGTN_EVENT_EDITOR,
            ECGTN_LOG_DISPLAY,
            ECGTN_RIBBON_MENU,
            ECGTN_COUNT
        };

        // The program-wide type-name table (ECGTN_COUNT constant entries, never changed; usable
        // at any time, also during static initialisation).
        const std::vector<std::string>& getCustomGuiTypeNames();
        // One entry of the table; widgets return its c_str() from getTypeName.
        const std::string& getCustomGuiTypeName(ECustomGuiTypeName index);

        // The type name of an own element type id; null for any other id.
        const char* getCustomGuiElementTypeName(irr::s32 type);
        // The own element type id named so; AnyGuiElementType for any other name ("EventEditor"
        // names no element type).
        irr::gui::EGUI_ELEMENT_TYPE getCustomGuiElementTypeFromName(const std::string& name);
    }
}
