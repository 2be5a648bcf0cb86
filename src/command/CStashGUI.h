#pragma once
#include <IGUIElement.h>

namespace vostrel
{
    namespace command
    {
        // An invisible holder of the GUI elements parked with a stashed stack; never attached to
        // the GUI root.
        class CStashGUI : public irr::gui::IGUIElement
        {
        public:
            explicit CStashGUI(irr::gui::IGUIEnvironment* environment);
        };
    }
}
