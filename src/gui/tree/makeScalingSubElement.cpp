/*
 * Makes an element follow its parent's size on every side and mark it as part of that parent.
 */
#include "gui/tree/makeScalingSubElement.h"
#include <IGUIElement.h>

namespace vostrel
{
    namespace gui
    {
        void makeScalingSubElement(irr::gui::IGUIElement* element)
        {
            if (!element)
                return;
            element->setAlignment(irr::gui::EGUIA_SCALE, irr::gui::EGUIA_SCALE, irr::gui::EGUIA_SCALE,
                                  irr::gui::EGUIA_SCALE);
            element->setSubElement(true);
        }
    }
}
