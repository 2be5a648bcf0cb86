/*
 * Walks up the parent chain from element and returns the first element of the given type. The walk
 * stops at the GUI root, which is returned only when the root type itself is asked for.
 */
#include "gui/tree/findAncestorOfType.h"
#include <IGUIElement.h>

namespace vostrel
{
    namespace gui
    {
        irr::gui::IGUIElement* findAncestorOfType(irr::s32 type, irr::gui::IGUIElement* element)
        {
            while (element)
            {
                if (element->getType() == type)
                    return element;
                if (element->getType() == irr::gui::EGUIET_ROOT)
                    return nullptr;
                element = element->getParent();
            }
            return nullptr;
        }
    }
}
