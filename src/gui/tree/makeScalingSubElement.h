#pragma once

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
        // Scales the element with its parent on all four sides and marks it as a sub-element.
        void makeScalingSubElement(irr::gui::IGUIElement* element);
    }
}
