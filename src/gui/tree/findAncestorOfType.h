#pragma once
#include <irrTypes.h>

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
        // The element itself or its nearest ancestor of the given type; null when the GUI root
        // (or the top of a detached tree) is reached first, or for a null element. Borrowed.
        irr::gui::IGUIElement* findAncestorOfType(irr::s32 type, irr::gui::IGUIElement* element);
    }
}
