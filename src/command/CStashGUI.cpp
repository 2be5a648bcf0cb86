/*
 * Constructs the stash holder as a parentless root-type GUI element with an empty rectangle.
 */
#include "command/CStashGUI.h"

namespace vostrel
{
    namespace command
    {
        CStashGUI::CStashGUI(irr::gui::IGUIEnvironment* environment)
            : irr::gui::IGUIElement(irr::gui::EGUIET_ROOT, environment, nullptr, -1, irr::core::rect<irr::s32>())
        {}
    }
}
