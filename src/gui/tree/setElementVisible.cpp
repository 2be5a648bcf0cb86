/*
 * Null-tolerant wrapper around setVisible.
 */
#include "gui/tree/setElementVisible.h"
#include <IGUIElement.h>

namespace vostrel
{
    namespace gui
    {
        void setElementVisible(irr::gui::IGUIElement* element, bool visible)
        {
            if (element != nullptr)
                element->setVisible(visible);
        }
    }
}
