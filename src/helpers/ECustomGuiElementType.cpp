/*
 * Maps the program's custom GUI element types to the names they are stored under in GUI files, and
 * back. A fixed table pairs each listed type with a name index, and that index picks a string from
 * one static name list. Lookups in both directions walk the table in its order.
 */
#include "helpers/ECustomGuiElementType.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // Pairs an element type with the index of its name in the list that
            // getCustomGuiTypeNames returns.
            struct STypeAndName
            {
                ECustomGuiElementType type;
                ECustomGuiTypeName name;
            };

            // Only the types listed here have a name. A type missing from the table gives nullptr,
            // and a name not found through it gives AnyGuiElementType.
            const STypeAndName TypesAndNames[] = {
                {ECGET_LOG_DISPLAY, ECGTN_LOG_DISPLAY},
                {ECGET_RIBBON_MENU, ECGTN_RIBBON_MENU},
                {ECGET_STATIC_TEXT, ECGTN_STATIC_TEXT},
                {ECGET_BUTTON, ECGTN_BUTTON},
                {ECGET_EDIT_BOX, ECGTN_EDIT_BOX},
                {ECGET_LIST_BOX, ECGTN_LIST_BOX},
                {ECGET_WINDOW, ECGTN_WINDOW},
                {ECGET_FILE_DIALOG, ECGTN_FILE_DIALOG},
                {ECGET_COLOR_DIALOG, ECGTN_COLOR_DIALOG},
                {ECGET_LAYOUT_CONTAINER, ECGTN_LAYOUT_CONTAINER},
                {ECGET_FONT_DIALOG, ECGTN_FONT_DIALOG},
                {ECGET_SELECT_DIALOG, ECGTN_SELECT_DIALOG},
                {ECGET_GRID_TAB, ECGTN_GRID_TAB},
                {ECGET_PROGRESS_BAR, ECGTN_PROGRESS_BAR},
                {ECGET_CIRCLE_BAR, ECGTN_CIRCLE_BAR},
                {ECGET_ANCHOR_TAB, ECGTN_ANCHOR_TAB},
            };
        }

        // Built once, on the first call, so the references and pointers handed out stay valid. The
        // position of each string is the name index that getCustomGuiTypeName reads it by, so the
        // order must not change.
        const std::vector<std::string>& getCustomGuiTypeNames()
        {
            // The names are part of the GUI file format: "VostrelSeleectDialog" is spelt so.
            static const std::vector<std::string> names = {
                "VostrelAnchorTab",   "VostrelButton",      "VostrelCircleBar",
                "VostrelColorDialog", "VostrelEditBox",     "VostrelFileDialog",
                "VostrelFontDialog",  "VostrelGridTab",     "VostrelLayoutContainer",
                "VostrelListBox",     "VostrelProgressBar", "VostrelSeleectDialog",
                "VostrelStaticText",  "VostrelWindow",      "EventEditor",
                "LogDisplay",         "RibbonMenu"};
            return names;
        }

        const std::string& getCustomGuiTypeName(ECustomGuiTypeName index)
        {
            // Returned for an index out of range, so callers always get a reference to a live
            // string.
            static const std::string none;
            const std::vector<std::string>& names = getCustomGuiTypeNames();
            // A negative index, or one at ECGTN_COUNT or above, gives the empty string instead of
            // reading past the list.
            return index >= 0 && index < ECGTN_COUNT ? names[index] : none;
        }

        const char* getCustomGuiElementTypeName(irr::s32 type)
        {
            for (const STypeAndName& entry : TypesAndNames)
                if (entry.type == type)
                    return getCustomGuiTypeName(entry.name).c_str();
            return nullptr;
        }

        irr::gui::EGUI_ELEMENT_TYPE getCustomGuiElementTypeFromName(const std::string& name)
        {
            for (const STypeAndName& entry : TypesAndNames)
                if (getCustomGuiTypeName(entry.name) == name)
                    return toEngineType(entry.type);
            return AnyGuiElementType;
        }
    }
}
