#pragma once
#include <string>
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
        // The first element of the tree under start (start included, depth first, pre-order in
        // the engine's child order) whose name, id and type match. Wildcards: name "", id -1
        // and type AnyGuiElementType. Null when nothing matches or start is null. The result
        // is borrowed (not grabbed): the GUI environment owns it.
        irr::gui::IGUIElement* findElement(irr::gui::IGUIElement* start, const std::string& name, irr::s32 id,
                                           irr::s32 type);
    }
}
