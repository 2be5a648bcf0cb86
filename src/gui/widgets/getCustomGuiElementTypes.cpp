/*
 * Maps the program's own widget type ids to their type names in GUI files and to the creators the
 * element factory uses. Two function-local static tables are built on first use: 17 name strings
 * in file-format order, and 16 rows of id, name and creator. Each row's name points into the name
 * table, and lookups in either direction scan the rows in order. Dialog rows have names but no
 * creator.
 */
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
            // Every element is created with an empty area. The caller sizes and places it
            // afterwards.
            const irr::core::rect<irr::s32> NewElementArea(0, 0, 0, 0);

            // The creator of a widget whose constructor takes (environment, parent, id, area, font
            // manager), or (environment, parent, id, area) when it draws no text of its own.
            template <typename T>
            IGUIElement* createWithFont(IGUIEnvironment* e, IGUIElement* p, font::IFontManager* f)
            {
                // The id is always -1, and the font manager is passed through unchanged, null
                // included.
                return new T(e, p, -1, NewElementArea, f);
            }
            template <typename T>
            IGUIElement* createPlain(IGUIEnvironment* e, IGUIElement* p, font::IFontManager*)
            {
                return new T(e, p, -1, NewElementArea);
            }
            IGUIElement* createLogDisplay(IGUIEnvironment* e, IGUIElement* p, font::IFontManager*)
            {
                // The log display's constructor takes no id and no font manager.
                return new CGuiLogDisplay(e, p, NewElementArea);
            }
            IGUIElement* createStaticText(IGUIEnvironment* e, IGUIElement* p, font::IFontManager* f)
            {
                // The static text starts with an empty text.
                return new CGuiVostrelStaticText(L"", false, false, e, p, -1, NewElementArea, f);
            }

            // A name of the type-name table, by its text: the rows below point at the table's own
            // entries.
            const char* tableName(const char* text)
            {
                // Calling the name getter here makes the name table exist before any row refers to
                // it, because the rows are first built inside widgetTypes.
                const std::string* names = getCustomGuiElementTypeNames();
                for (std::size_t i = 0; i < CustomGuiElementTypeNameCount; ++i)
                    if (names[i] == text)
                        return names[i].c_str();
                // Null means the text is not in the name table. Every text the rows ask for is
                // present, so no row name is null.
                return nullptr;
            }

            // The ids are fixed (ECustomGuiElementType). The factory's creatable types are the rows
            // with a creator, in this order. Made at the first use, so the table is usable at any
            // time, also while other files' statics are made.
            struct SWidgetTypeRows
            {
                const SCustomGuiElementType* rows;
                std::size_t count;
            };
            const SWidgetTypeRows& widgetTypes()
            {
                // Built once, the first time widgetTypes runs. It lives until program end, so the
                // name pointers handed out stay valid.
                static const SCustomGuiElementType rows[] = {
                    {ECGET_RIBBON_MENU, tableName("RibbonMenu"), &createPlain<CGuiRibbonMenu>},
                    {ECGET_LOG_DISPLAY, tableName("LogDisplay"), &createLogDisplay},
                    {ECGET_STATIC_TEXT, tableName("VostrelStaticText"), &createStaticText},
                    {ECGET_BUTTON, tableName("VostrelButton"), &createWithFont<CGuiVostrelButton>},
                    {ECGET_EDIT_BOX, tableName("VostrelEditBox"), &createWithFont<CGuiVostrelEditBox>},
                    {ECGET_LIST_BOX, tableName("VostrelListBox"), &createWithFont<CGuiVostrelListBox>},
                    {ECGET_WINDOW, tableName("VostrelWindow"), &createWithFont<CGuiVostrelWindow>},
                    {ECGET_FILE_DIALOG, tableName("VostrelFileDialog"), nullptr},
                    {ECGET_COLOR_DIALOG, tableName("VostrelColorDialog"), nullptr},
                    {ECGET_LAYOUT_CONTAINER, tableName("VostrelLayoutContainer"),
                     &createWithFont<CGuiVostrelLayoutContainer>},
                    {ECGET_FONT_DIALOG, tableName("VostrelFontDialog"), nullptr},
                    {ECGET_SELECT_DIALOG, tableName("VostrelSeleectDialog"), nullptr},
                    {ECGET_GRID_TAB, tableName("VostrelGridTab"), &createPlain<CGuiVostrelGridTab>},
                    {ECGET_PROGRESS_BAR, tableName("VostrelProgressBar"), &createPlain<CGuiVostrelProgressBar>},
                    {ECGET_CIRCLE_BAR, tableName("VostrelCircleBar"), &createPlain<CGuiVostrelCircleBar>},
                    {ECGET_ANCHOR_TAB, tableName("VostrelAnchorTab"), &createPlain<CGuiVostrelAnchorTab>},
                };
                // The count comes from the array itself: 16 rows, one fewer than the names,
                // because EventEditor has no row.
                static const SWidgetTypeRows table = {rows, sizeof(rows) / sizeof(rows[0])};
                return table;
            }
        }

        const std::string* getCustomGuiElementTypeNames()
        {
            // Part of the GUI file format: "VostrelSeleectDialog" is spelt so. "EventEditor" is a
            // name of the table that names no element type of this program.
            static const std::string names[CustomGuiElementTypeNameCount] = {
                "VostrelAnchorTab",   "VostrelButton",      "VostrelCircleBar",
                "VostrelColorDialog", "VostrelEditBox",     "VostrelFileDialog",
                "VostrelFontDialog",  "VostrelGridTab",     "VostrelLayoutContainer",
                "VostrelListBox",     "VostrelProgressBar", "VostrelSeleectDialog",
                "VostrelStaticText",  "VostrelWindow",      "EventEditor",
                "LogDisplay",         "RibbonMenu"};
            // The returned array lives for the whole program and always holds
            // CustomGuiElementTypeNameCount entries.
            return names;
        }

        const SCustomGuiElementType* getCustomGuiElementTypes() { return widgetTypes().rows; }
        std::size_t getCustomGuiElementTypeCount() { return widgetTypes().count; }

        // Dialog ids also resolve to a name here, because the lookup ignores whether a row has a
        // creator.
        const char* getCustomGuiElementTypeName(irr::s32 type)
        {
            const SWidgetTypeRows& table = widgetTypes();
            for (std::size_t i = 0; i < table.count; ++i)
                if (table.rows[i].id == type)
                    return table.rows[i].name;
            // The engine's built-in types and unknown ids both give null.
            return nullptr;
        }

        irr::gui::EGUI_ELEMENT_TYPE getCustomGuiElementTypeFromName(const std::string& name)
        {
            const SWidgetTypeRows& table = widgetTypes();
            // Compares the whole name, case-sensitively, against each row's name. Example:
            // "VostrelButton" gives the button id, while "EventEditor" matches no row.
            for (std::size_t i = 0; i < table.count; ++i)
                if (name == table.rows[i].name)
                    return toEngineType(table.rows[i].id);
            // Any name without a row, including the empty string, gives AnyGuiElementType.
            return AnyGuiElementType;
        }
    }
}
