#include "gui/tree/postDialogEvent.h"
#include <IGUIElement.h>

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
            dialog->grab();
            target->OnEvent(event);
            dialog->drop();
        }
    }
}
