/*
 * Null-tolerant access to the environment's root element.
 */
#include "gui/tree/getRootElement.h"
#include <IGUIEnvironment.h>

namespace vostrel
{
    namespace gui
    {
        irr::gui::IGUIElement* getRootElement(irr::gui::IGUIEnvironment* environment)
        {
            return environment != nullptr ? environment->getRootGUIElement() : nullptr;
        }
    }
}
