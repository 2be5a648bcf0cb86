#pragma once
#include <IEventReceiver.h>

namespace vostrel
{
    namespace event
    {
        // Turns the engine's single GUI event into one handler per GUI event type. A command inherits
        // it, forwards its OnEvent to dispatchGuiEvent and overrides the handlers it needs. Every
        // handler returns true when it consumed the event; the defaults return false.
        //
        // The installed engine (1.8.5) knows GUI event types 0 to 30. The four tree-view drag handlers
        // (types 31 to 34) are kept for engine builds that have them; no event of this engine reaches them.
        class IGuiEventHandler
        {
        public:
            // Number of handler slots (GUI event types 0 to 34).
            static constexpr int HandlerCount = 35;

            virtual bool onElementFocusLost(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onElementFocused(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onElementHovered(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onElementLeft(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onElementClosed(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onButtonClicked(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onScrollBarChanged(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onCheckboxChanged(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onListboxChanged(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onListboxSelectedAgain(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onFileSelected(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onDirectorySelected(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onFileChooseDialogCancelled(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onMessageboxYes(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onMessageboxNo(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onMessageboxOk(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onMessageboxCancel(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onEditboxEnter(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onEditboxChanged(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onEditboxMarkingChanged(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onTabChanged(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onMenuItemSelected(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onComboBoxChanged(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onSpinboxChanged(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onTableChanged(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onTableHeaderChanged(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onTableSelectedAgain(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onTreeviewNodeDeselect(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onTreeviewNodeSelect(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onTreeviewNodeExpand(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onTreeviewNodeCollapse(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onTreeviewDragStart(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onTreeviewDrop(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onTreeviewNodeMoved(const irr::SEvent::SGUIEvent& event) { return false; }
            virtual bool onTreeviewDragCancelled(const irr::SEvent::SGUIEvent& event) { return false; }

            virtual ~IGuiEventHandler() = default;

            // Calls the handler of the event's GUI event type and returns its result; false for any
            // other event and for GUI event types above 34.
            bool dispatchGuiEvent(const irr::SEvent& event);
        };
    }
}
