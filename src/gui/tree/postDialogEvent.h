#pragma once
#include <IEventReceiver.h>

namespace irr
{
    namespace gui
    {
        class IGUIElement;
    }
}

namespace vostrel
{
    namespace gui
    {
        // Sends a GUI event of the given type, with Caller and Element both the dialog, to the
        // target (nothing happens for a null target). The receiver may remove the dialog while it
        // handles the event: the dialog is held for the call and may be destroyed when this
        // returns, so a caller must not touch the dialog afterwards. The answer is ignored.
        void postDialogEvent(irr::gui::IGUIElement* dialog, irr::IEventReceiver* target,
                             irr::gui::EGUI_EVENT_TYPE type);
    }
}
