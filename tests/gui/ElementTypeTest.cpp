/*
 * Checks the custom GUI element type tables against fixed expectations. Each of the 16 own ids
 * maps to one name and back, and the name lookups hand out pointers into one shared string table.
 * Unassigned ids give null and unknown names give AnyGuiElementType. AnyGuiElementType also equals
 * the engine's EGUIET_COUNT and lies below every own id.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "gui/widgets/getCustomGuiElementTypes.h"

using namespace vostrel::gui;

TEST(ECustomGuiElementType, IdsAndTypeNames)
{
    // One row per own type id, and no other row.
    ASSERT_EQ(getCustomGuiElementTypeCount(), 16u);

    // The expected pairs are in the same order as ids below, so the loop can check each enum value
    // against its number.
    const struct
    {
        irr::s32 id;
        const char* name;
    } table[] = {{ECGET_LOG_DISPLAY, "LogDisplay"},
                 {ECGET_RIBBON_MENU, "RibbonMenu"},
                 {ECGET_STATIC_TEXT, "VostrelStaticText"},
                 {ECGET_BUTTON, "VostrelButton"},
                 {ECGET_EDIT_BOX, "VostrelEditBox"},
                 {ECGET_LIST_BOX, "VostrelListBox"},
                 {ECGET_WINDOW, "VostrelWindow"},
                 {ECGET_FILE_DIALOG, "VostrelFileDialog"},
                 {ECGET_COLOR_DIALOG, "VostrelColorDialog"},
                 {ECGET_LAYOUT_CONTAINER, "VostrelLayoutContainer"},
                 {ECGET_FONT_DIALOG, "VostrelFontDialog"},
                 {ECGET_SELECT_DIALOG, "VostrelSeleectDialog"},
                 {ECGET_GRID_TAB, "VostrelGridTab"},
                 {ECGET_PROGRESS_BAR, "VostrelProgressBar"},
                 {ECGET_CIRCLE_BAR, "VostrelCircleBar"},
                 {ECGET_ANCHOR_TAB, "VostrelAnchorTab"}};
    // The own ids run from 28 to 45 with 29 and 31 skipped; the unassigned list below probes those
    // gaps and both ends.
    const irr::s32 ids[] = {28, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};
    ASSERT_EQ(sizeof(table) / sizeof(table[0]), sizeof(ids) / sizeof(ids[0]));
    for (std::size_t i = 0; i < sizeof(ids) / sizeof(ids[0]); ++i)
    {
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(table[i].id, ids[i]);
        ASSERT_NE(getCustomGuiElementTypeName(table[i].id), nullptr);
        EXPECT_STREQ(getCustomGuiElementTypeName(table[i].id), table[i].name);
        // Name lookup is an exact match on the table's spelling, so the round trip holds for these
        // strings as written.
        EXPECT_EQ(getCustomGuiElementTypeFromName(table[i].name), table[i].id);
        // The table's own entry, not a copy.
        const SCustomGuiElementType* row =
            std::find_if(getCustomGuiElementTypes(), getCustomGuiElementTypes() + getCustomGuiElementTypeCount(),
                         [&](const SCustomGuiElementType& entry) { return entry.id == table[i].id; });
        ASSERT_NE(row, getCustomGuiElementTypes() + getCustomGuiElementTypeCount());
        // This compares pointers, not text: the id lookup returns the row's own name pointer.
        EXPECT_EQ(getCustomGuiElementTypeName(table[i].id), row->name);
    }
    for (irr::s32 unassigned : {0, 25, 26, 27, 29, 31, 46})
        EXPECT_EQ(getCustomGuiElementTypeName(unassigned), nullptr) << unassigned;
    // Only the table's spelling VostrelSeleectDialog is found; this other spelling gives the
    // any-type value like any unknown name.
    EXPECT_EQ(getCustomGuiElementTypeFromName("VostrelSelectDialog"), AnyGuiElementType);
    EXPECT_EQ(getCustomGuiElementTypeFromName("EventEditor"), AnyGuiElementType);
    EXPECT_EQ(getCustomGuiElementTypeFromName(""), AnyGuiElementType);
    // "Any type" is the engine's own count and lies below every own id.
    EXPECT_EQ(AnyGuiElementType, irr::gui::EGUIET_COUNT);
    EXPECT_LT(static_cast<irr::s32>(AnyGuiElementType), static_cast<irr::s32>(ECGET_LOG_DISPLAY));
}

// The program's type-name table: the 17 names in their fixed order, "EventEditor" between the
// window and the log display; each type's name is the table's own entry, and "EventEditor" names
// no type.
TEST(ECustomGuiElementType, TypeNameTable)
{
    const char* const expected[] = {"VostrelAnchorTab",   "VostrelButton",      "VostrelCircleBar",
                                    "VostrelColorDialog", "VostrelEditBox",     "VostrelFileDialog",
                                    "VostrelFontDialog",  "VostrelGridTab",     "VostrelLayoutContainer",
                                    "VostrelListBox",     "VostrelProgressBar", "VostrelSeleectDialog",
                                    "VostrelStaticText",  "VostrelWindow",      "EventEditor",
                                    "LogDisplay",         "RibbonMenu"};
    // CustomGuiElementTypeNameCount is 17 while there are 16 rows; the extra entry is EventEditor.
    ASSERT_EQ(CustomGuiElementTypeNameCount, sizeof(expected) / sizeof(expected[0]));
    const std::string* names = getCustomGuiElementTypeNames();
    ASSERT_NE(names, nullptr);
    for (std::size_t i = 0; i < CustomGuiElementTypeNameCount; ++i)
        EXPECT_EQ(names[i], expected[i]) << i;
    EXPECT_EQ(names[14], "EventEditor");
    EXPECT_EQ(getCustomGuiElementTypeFromName(names[14]), AnyGuiElementType);
    // Every row names its type by a table entry (the very string), and every table name but
    // "EventEditor" names one row.
    for (std::size_t i = 0; i < CustomGuiElementTypeNameCount; ++i)
    {
        SCOPED_TRACE(expected[i]);
        std::size_t rows = 0;
        // The row's char pointer is compared with the entry's c_str, so a row counts only if it
        // points into this very std::string.
        for (std::size_t r = 0; r < getCustomGuiElementTypeCount(); ++r)
            if (getCustomGuiElementTypes()[r].name == names[i].c_str())
                ++rows;
        // Index 14 is EventEditor, which no row uses; every other entry backs exactly one row.
        EXPECT_EQ(rows, i == 14 ? 0u : 1u);
    }
    // Two calls return the same address, so the rows are one fixed table rather than a fresh array
    // per call.
    EXPECT_EQ(getCustomGuiElementTypes(), getCustomGuiElementTypes());
}
