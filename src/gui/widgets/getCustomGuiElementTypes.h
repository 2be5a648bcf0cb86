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
        // The program's table of type names, 17 constant strings in their fixed order; each row
        // of the table above names its type by one of these entries (the very string). Usable at
        // any time, like the rows.
        constexpr std::size_t CustomGuiElementTypeNameCount = 17;
        const std::string* getCustomGuiElementTypeNames();
        std::size_t getCustomGuiElementTypeCount();

        // The type name of an own element type id; null for any other id.
        const char* getCustomGuiElementTypeName(irr::s32 type);
        // The own element type id named so (exact, case-sensitive); AnyGuiElementType for any
        // other name.
        irr::gui::EGUI_ELEMENT_TYPE getCustomGuiElementTypeFromName(const std::string& name);
    }
}
