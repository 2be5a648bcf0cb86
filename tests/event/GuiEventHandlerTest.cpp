/*
 * Tests `dispatchGuiEvent` of `IGuiEventHandler`, which routes a GUI event, by its type number, to
 * one virtual handler per type. `CProbe` overrides all 35 handlers and records which slot ran and
 * with which record, so a test can check that exactly one handler ran and that the dispatcher
 * returned that handler's answer. `CButtonOnly` overrides a single handler to show what the base
 * class's defaults answer. `guiEvent` builds events from raw integers, which lets the tests use
 * type numbers the engine has no enumerator for, as well as numbers past the last handler.
 */
#include "event/IGuiEventHandler.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

using vostrel::event::IGuiEventHandler;

namespace
{
    // Overrides every handler and records which one ran and with which record.
    class CProbe : public IGuiEventHandler
    {
    public:
        // Slots in call order; tests compare it with a one-element vector, so a wrong handler, a
        // second call or no call all show up as a different vector.
        std::vector<int> calls;
        // Compared with the address of the dispatched event's `GUIEvent` member, so equality
        // proves the handler got that very record and not a copy.
        const irr::SEvent::SGUIEvent* lastRecord = nullptr;
        // Returned by every handler; the first test runs with both values, so a dispatcher that
        // returns a constant instead of the handler's result fails one of the passes.
        bool answer = true;

        // Shared by all overrides; each slot number equals the GUI event type the handler is meant
        // for, so the test table's second column can be compared with `calls` directly.
        bool record(int slot, const irr::SEvent::SGUIEvent& e)
        {
            calls.push_back(slot);
            lastRecord = &e;
            return answer;
        }

        // Slots 0 to 30 follow the engine's `EGET_` order; 31 to 34, the treeview drag handlers,
        // have only numbers in the test table.
        bool onElementFocusLost(const irr::SEvent::SGUIEvent& e) override { return record(0, e); }
        bool onElementFocused(const irr::SEvent::SGUIEvent& e) override { return record(1, e); }
        bool onElementHovered(const irr::SEvent::SGUIEvent& e) override { return record(2, e); }
        bool onElementLeft(const irr::SEvent::SGUIEvent& e) override { return record(3, e); }
        bool onElementClosed(const irr::SEvent::SGUIEvent& e) override { return record(4, e); }
        bool onButtonClicked(const irr::SEvent::SGUIEvent& e) override { return record(5, e); }
        bool onScrollBarChanged(const irr::SEvent::SGUIEvent& e) override { return record(6, e); }
        bool onCheckboxChanged(const irr::SEvent::SGUIEvent& e) override { return record(7, e); }
        bool onListboxChanged(const irr::SEvent::SGUIEvent& e) override { return record(8, e); }
        bool onListboxSelectedAgain(const irr::SEvent::SGUIEvent& e) override { return record(9, e); }
        bool onFileSelected(const irr::SEvent::SGUIEvent& e) override { return record(10, e); }
        bool onDirectorySelected(const irr::SEvent::SGUIEvent& e) override { return record(11, e); }
        bool onFileChooseDialogCancelled(const irr::SEvent::SGUIEvent& e) override { return record(12, e); }
        bool onMessageboxYes(const irr::SEvent::SGUIEvent& e) override { return record(13, e); }
        bool onMessageboxNo(const irr::SEvent::SGUIEvent& e) override { return record(14, e); }
        bool onMessageboxOk(const irr::SEvent::SGUIEvent& e) override { return record(15, e); }
        bool onMessageboxCancel(const irr::SEvent::SGUIEvent& e) override { return record(16, e); }
        bool onEditboxEnter(const irr::SEvent::SGUIEvent& e) override { return record(17, e); }
        bool onEditboxChanged(const irr::SEvent::SGUIEvent& e) override { return record(18, e); }
        bool onEditboxMarkingChanged(const irr::SEvent::SGUIEvent& e) override { return record(19, e); }
        bool onTabChanged(const irr::SEvent::SGUIEvent& e) override { return record(20, e); }
        bool onMenuItemSelected(const irr::SEvent::SGUIEvent& e) override { return record(21, e); }
        bool onComboBoxChanged(const irr::SEvent::SGUIEvent& e) override { return record(22, e); }
        bool onSpinboxChanged(const irr::SEvent::SGUIEvent& e) override { return record(23, e); }
        bool onTableChanged(const irr::SEvent::SGUIEvent& e) override { return record(24, e); }
        bool onTableHeaderChanged(const irr::SEvent::SGUIEvent& e) override { return record(25, e); }
        bool onTableSelectedAgain(const irr::SEvent::SGUIEvent& e) override { return record(26, e); }
        bool onTreeviewNodeDeselect(const irr::SEvent::SGUIEvent& e) override { return record(27, e); }
        bool onTreeviewNodeSelect(const irr::SEvent::SGUIEvent& e) override { return record(28, e); }
        bool onTreeviewNodeExpand(const irr::SEvent::SGUIEvent& e) override { return record(29, e); }
        bool onTreeviewNodeCollapse(const irr::SEvent::SGUIEvent& e) override { return record(30, e); }
        bool onTreeviewDragStart(const irr::SEvent::SGUIEvent& e) override { return record(31, e); }
        bool onTreeviewDrop(const irr::SEvent::SGUIEvent& e) override { return record(32, e); }
        bool onTreeviewNodeMoved(const irr::SEvent::SGUIEvent& e) override { return record(33, e); }
        bool onTreeviewDragCancelled(const irr::SEvent::SGUIEvent& e) override { return record(34, e); }
    };

    // Only the button handler is overridden.
    class CButtonOnly : public IGuiEventHandler
    {
    public:
        int clicks = 0;
        // Counts clicks so the defaults test can check this override ran exactly once across all
        // 35 types.
        bool onButtonClicked(const irr::SEvent::SGUIEvent&) override
        {
            ++clicks;
            return true;
        }
    };

    // A GUI event with a raw type number (types beyond the engine's enumerators included).
    irr::SEvent guiEvent(int type)
    {
        irr::SEvent e;
        // Zeroes the whole event so no field beyond the type carries leftover bytes into the
        // dispatcher.
        std::memset(&e, 0, sizeof(e));
        e.EventType = irr::EET_GUI_EVENT;
        // Copies the int's bytes into the enum field, so numbers without an enumerator, such as 31
        // or -1, are stored without converting an int to the enum type.
        std::memcpy(&e.GUIEvent.EventType, &type, sizeof(type));
        return e;
    }
}

// Every GUI event type 0..34 reaches the handler of the same number, exactly once, with the
// event's own GUI record, and the handler's answer is the dispatcher's answer.
TEST(GuiEventHandler, EachTypeReachesExactlyItsOwnHandler)
{
    // Fails the build when the handler count changes, before the table below can fall out of step
    // with it.
    static_assert(IGuiEventHandler::HandlerCount == 35, "one handler per GUI event type 0..34");
    // The engine's own constants for the types it has; 31..34 exist only as numbers here.
    const std::vector<std::pair<int, int>> table = {
        {irr::gui::EGET_ELEMENT_FOCUS_LOST, 0},
        {irr::gui::EGET_ELEMENT_FOCUSED, 1},
        {irr::gui::EGET_ELEMENT_HOVERED, 2},
        {irr::gui::EGET_ELEMENT_LEFT, 3},
        {irr::gui::EGET_ELEMENT_CLOSED, 4},
        {irr::gui::EGET_BUTTON_CLICKED, 5},
        {irr::gui::EGET_SCROLL_BAR_CHANGED, 6},
        {irr::gui::EGET_CHECKBOX_CHANGED, 7},
        {irr::gui::EGET_LISTBOX_CHANGED, 8},
        {irr::gui::EGET_LISTBOX_SELECTED_AGAIN, 9},
        {irr::gui::EGET_FILE_SELECTED, 10},
        {irr::gui::EGET_DIRECTORY_SELECTED, 11},
        {irr::gui::EGET_FILE_CHOOSE_DIALOG_CANCELLED, 12},
        {irr::gui::EGET_MESSAGEBOX_YES, 13},
        {irr::gui::EGET_MESSAGEBOX_NO, 14},
        {irr::gui::EGET_MESSAGEBOX_OK, 15},
        {irr::gui::EGET_MESSAGEBOX_CANCEL, 16},
        {irr::gui::EGET_EDITBOX_ENTER, 17},
        {irr::gui::EGET_EDITBOX_CHANGED, 18},
        {irr::gui::EGET_EDITBOX_MARKING_CHANGED, 19},
        {irr::gui::EGET_TAB_CHANGED, 20},
        {irr::gui::EGET_MENU_ITEM_SELECTED, 21},
        {irr::gui::EGET_COMBO_BOX_CHANGED, 22},
        {irr::gui::EGET_SPINBOX_CHANGED, 23},
        {irr::gui::EGET_TABLE_CHANGED, 24},
        {irr::gui::EGET_TABLE_HEADER_CHANGED, 25},
        {irr::gui::EGET_TABLE_SELECTED_AGAIN, 26},
        {irr::gui::EGET_TREEVIEW_NODE_DESELECT, 27},
        {irr::gui::EGET_TREEVIEW_NODE_SELECT, 28},
        {irr::gui::EGET_TREEVIEW_NODE_EXPAND, 29},
        {irr::gui::EGET_TREEVIEW_NODE_COLLAPSE, 30},
        {31, 31},
        {32, 32},
        {33, 33},
        {34, 34},
    };
    // Stops the test if a row is missing, so the loop can never pass while covering fewer than 35
    // types.
    ASSERT_EQ(table.size(), 35u);
    // The engine defines types 0 to 30 (count 31); if it gains types, the raw rows 31 to 34 could
    // clash with them. `EXPECT` lets the rest still run.
    EXPECT_EQ(irr::gui::EGET_COUNT, 31) << "the installed engine's GUI event types changed";

    // Each of the 35 types runs once per answer, 70 dispatches in all.
    for (bool answer : {true, false})
    {
        for (const auto& row : table)
        {
            SCOPED_TRACE(testing::Message() << "type " << row.first << " answer " << answer);
            // A fresh probe for each row, so `calls` holds only this one dispatch.
            CProbe probe;
            probe.answer = answer;
            irr::SEvent e = guiEvent(row.first);
            EXPECT_EQ(probe.dispatchGuiEvent(e), answer);
            // `ASSERT` ends the test at the first misrouted type rather than reporting every later
            // row as well.
            ASSERT_EQ(probe.calls, std::vector<int>{row.second});
            EXPECT_EQ(probe.lastRecord, &e.GUIEvent);
        }
    }
}

// Non-GUI events and GUI types beyond the table are not consumed and call no handler.
TEST(GuiEventHandler, OtherEventsAreNotConsumed)
{
    // One probe serves every event here; the final empty check covers all ten dispatches together.
    CProbe probe;
    for (irr::EEVENT_TYPE type : {irr::EET_MOUSE_INPUT_EVENT, irr::EET_KEY_INPUT_EVENT, irr::EET_JOYSTICK_INPUT_EVENT,
                                  irr::EET_LOG_TEXT_EVENT, irr::EET_USER_EVENT})
    {
        // The GUI record still says button clicked, so only the outer event type can stop the
        // dispatch; a dispatcher that skipped that check would call slot 5.
        irr::SEvent e = guiEvent(irr::gui::EGET_BUTTON_CLICKED);
        e.EventType = type;
        EXPECT_FALSE(probe.dispatchGuiEvent(e)) << "event type " << type;
    }
    // 35 is the first number past the handlers, 1000 lies far beyond them, and -1 is negative;
    // none of them may reach a handler.
    for (int type : {35, 36, 1000, -1})
        EXPECT_FALSE(probe.dispatchGuiEvent(guiEvent(type))) << "GUI event type " << type;
    EXPECT_TRUE(probe.calls.empty());
}

// Without an override the dispatcher answers false, so the event travels on; an override
// consumes only its own type.
TEST(GuiEventHandler, DefaultsLetEventsTravelOn)
{
    CButtonOnly handler;
    for (int type = 0; type <= 34; ++type)
        EXPECT_EQ(handler.dispatchGuiEvent(guiEvent(type)), type == irr::gui::EGET_BUTTON_CLICKED) << "type " << type;
    EXPECT_EQ(handler.clicks, 1);
}
