/*
 * Searches the subtree under start recursively. A node is returned as soon as all three criteria
 * hold, so a matching parent wins over its children, and earlier children win over later ones.
 */
#include "gui/tree/findElement.h"
#include <IGUIElement.h>
#include "helpers/ECustomGuiElementType.h"

namespace vostrel
{
    namespace gui
    {
        irr::gui::IGUIElement* findElement(irr::gui::IGUIElement* start, const std::string& name, irr::s32 id,
                                           irr::s32 type)
        {
            if (!start)
                return nullptr;
            const char* elementName = start->getName();
            // A null element name compares as "", so such an element matches only the name
            // wildcard.
            const bool nameMatches = name.empty() || name == (elementName ? elementName : "");
            const bool idMatches = id == -1 || id == start->getID();
            const bool typeMatches = type == AnyGuiElementType || type == start->getType();
            if (nameMatches && idMatches && typeMatches)
                return start;
            for (irr::gui::IGUIElement* child : start->getChildren())
                if (irr::gui::IGUIElement* found = findElement(child, name, id, type))
                    return found;
            return nullptr;
        }
    }
}
