#pragma once
#include <cstddef>
#include <string>
#include <irrTypes.h>
#include "gui/widgets/SCustomGuiElementType.h"

namespace vostrel
{
    namespace gui
    {
        // The table of the own widget types, one row each (constant; usable at any time, also
        // during static initialisation). The element factory creates the rows that have a
        // creator, in table order.
        const SCustomGuiElementType* getCustomGuiElementTypes();
        std::size_t getCustomGuiElementTypeCount();

        // The type name of an own element type id; null for any other id.
        const char* getCustomGuiElementTypeName(irr::s32 type);
        // The own element type id named so (exact, case-sensitive); AnyGuiElementType for any
        // other name.
        irr::gui::EGUI_ELEMENT_TYPE getCustomGuiElementTypeFromName(const std::string& name);
    }
}
