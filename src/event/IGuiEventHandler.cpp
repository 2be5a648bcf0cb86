/*
 * Splits the engine's single GUI event into per-type handler calls. The GUI event type is read out
 * of the engine event as a plain number, and a switch maps it to the one virtual handler for that
 * type. That handler's result is returned as whether the event was consumed. Events that are not
 * GUI events, and type numbers that have no case, return false without calling any handler.
 */
#include "event/IGuiEventHandler.h"
#include <cstring>

namespace vostrel
{
    namespace event
    {
        // Only this method chooses the handler. A subclass that overrides one handler gets just
        // the events of that type, and only when its OnEvent forwards here.
        bool IGuiEventHandler::dispatchGuiEvent(const irr::SEvent& event)
        {
            // Key, mouse and other engine events return false at once, so a caller can forward
            // every event here and carry on with its own handling when false comes back.
            if (event.EventType != irr::EET_GUI_EVENT)
                return false;

            // Read the type as a plain number: a value beyond the engine's enumerators must not be
            // loaded through the enum type.
            int type = 0;
            // The copy below takes sizeof(int) bytes. The build stops if the enum's storage has a
            // different size: a larger enum would be copied only in part, and a smaller one would
            // be read past its end.
            static_assert(sizeof(type) == sizeof(event.GUIEvent.EventType), "GUI event type is int sized");
            std::memcpy(&type, &event.GUIEvent.EventType, sizeof(type));
            // Each handler receives only the GUI part of the event, not the whole SEvent.
            const irr::SEvent::SGUIEvent& gui = event.GUIEvent;
            switch (type)
            {
            case irr::gui::EGET_ELEMENT_FOCUS_LOST: return onElementFocusLost(gui);
            case irr::gui::EGET_ELEMENT_FOCUSED: return onElementFocused(gui);
            case irr::gui::EGET_ELEMENT_HOVERED: return onElementHovered(gui);
            case irr::gui::EGET_ELEMENT_LEFT: return onElementLeft(gui);
            case irr::gui::EGET_ELEMENT_CLOSED: return onElementClosed(gui);
            case irr::gui::EGET_BUTTON_CLICKED: return onButtonClicked(gui);
            case irr::gui::EGET_SCROLL_BAR_CHANGED: return onScrollBarChanged(gui);
            case irr::gui::EGET_CHECKBOX_CHANGED: return onCheckboxChanged(gui);
            case irr::gui::EGET_LISTBOX_CHANGED: return onListboxChanged(gui);
            case irr::gui::EGET_LISTBOX_SELECTED_AGAIN: return onListboxSelectedAgain(gui);
            case irr::gui::EGET_FILE_SELECTED: return onFileSelected(gui);
            case irr::gui::EGET_DIRECTORY_SELECTED: return onDirectorySelected(gui);
            case irr::gui::EGET_FILE_CHOOSE_DIALOG_CANCELLED: return onFileChooseDialogCancelled(gui);
            case irr::gui::EGET_MESSAGEBOX_YES: return onMessageboxYes(gui);
            case irr::gui::EGET_MESSAGEBOX_NO: return onMessageboxNo(gui);
            case irr::gui::EGET_MESSAGEBOX_OK: return onMessageboxOk(gui);
            case irr::gui::EGET_MESSAGEBOX_CANCEL: return onMessageboxCancel(gui);
            case irr::gui::EGET_EDITBOX_ENTER: return onEditboxEnter(gui);
            case irr::gui::EGET_EDITBOX_CHANGED: return onEditboxChanged(gui);
            case irr::gui::EGET_EDITBOX_MARKING_CHANGED: return onEditboxMarkingChanged(gui);
            case irr::gui::EGET_TAB_CHANGED: return onTabChanged(gui);
            case irr::gui::EGET_MENU_ITEM_SELECTED: return onMenuItemSelected(gui);
            case irr::gui::EGET_COMBO_BOX_CHANGED: return onComboBoxChanged(gui);
            case irr::gui::EGET_SPINBOX_CHANGED: return onSpinboxChanged(gui);
            case irr::gui::EGET_TABLE_CHANGED: return onTableChanged(gui);
            case irr::gui::EGET_TABLE_HEADER_CHANGED: return onTableHeaderChanged(gui);
            case irr::gui::EGET_TABLE_SELECTED_AGAIN: return onTableSelectedAgain(gui);
            case irr::gui::EGET_TREEVIEW_NODE_DESELECT: return onTreeviewNodeDeselect(gui);
            case irr::gui::EGET_TREEVIEW_NODE_SELECT: return onTreeviewNodeSelect(gui);
            case irr::gui::EGET_TREEVIEW_NODE_EXPAND: return onTreeviewNodeExpand(gui);
            case irr::gui::EGET_TREEVIEW_NODE_COLLAPSE: return onTreeviewNodeCollapse(gui);
            // Tree-view drag types of newer engine builds; this engine never sends them.
            case 31: return onTreeviewDragStart(gui);
            case 32: return onTreeviewDrop(gui);
            case 33: return onTreeviewNodeMoved(gui);
            case 34: return onTreeviewDragCancelled(gui);
            // Negative numbers and numbers above 34 land here and leave the event unconsumed.
            default: return false;
            }
        }
    }
}
