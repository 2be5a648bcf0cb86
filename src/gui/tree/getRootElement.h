#pragma once

namespace irr
{
    namespace gui
    {
        class IGUIElement;
        class IGUIEnvironment;
    }
}

namespace vostrel
{
    namespace gui
    {
        // The root element of environment, null without an environment. The result is borrowed
        // (not grabbed): the environment owns it.
        irr::gui::IGUIElement* getRootElement(irr::gui::IGUIEnvironment* environment);
    }
}
