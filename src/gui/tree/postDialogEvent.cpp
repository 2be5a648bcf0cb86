/*
 * Builds a GUI event whose caller and element are both the dialog, and delivers it synchronously
 * to the target's OnEvent.
 */
#include "gui/tree/postDialogEvent.h"
#include <IGUIElement.h>
#include "helpers/CHeld.h"

namespace vostrel
{
    namespace gui
    {
        void postDialogEvent(irr::gui::IGUIElement* dialog, irr::IEventReceiver* target, irr::gui::EGUI_EVENT_TYPE type)
        {
            if (dialog == nullptr || target == nullptr)
                return;
            irr::SEvent event;
            event.EventType = irr::EET_GUI_EVENT;
            event.GUIEvent.Caller = dialog;
            event.GUIEvent.Element = dialog;
            event.GUIEvent.EventType = type;
            // The reference is taken before OnEvent and released when the function returns. This
            // keeps the dialog alive while a receiver removes it from the tree.
            const CHeld<irr::gui::IGUIElement> kept = share(dialog);
            target->OnEvent(event);
        }
    }
}
