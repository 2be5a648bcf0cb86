/*
 * Attribute name tables for both anchor enums, indexed by enum value, ending with null.
 */
#include "gui/widgets/EAnchor.h"

namespace vostrel
{
    namespace gui
    {
        const irr::c8* const HorizontalAnchorNames[] = {"Left", "Right", "Center", nullptr};
        const irr::c8* const VerticalAnchorNames[] = {"Top", "Bottom", "Center", nullptr};
    }
}
