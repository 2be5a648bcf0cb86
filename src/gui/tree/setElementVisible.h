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
        // Shows or hides element (borrowed); does nothing for null, so a GUI file that lacks the
        // element leaves the game running.
        void setElementVisible(irr::gui::IGUIElement* element, bool visible);
    }
}
