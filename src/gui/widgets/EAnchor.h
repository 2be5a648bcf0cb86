#pragma once
#include <irrTypes.h>

namespace vostrel
{
    namespace gui
    {
        // Where an anchored or grid tab is pinned in its parent. Any other value acts as centre.
        enum EHorizontalAnchor
        {
            EHA_LEFT = 0,
            EHA_RIGHT = 1,
            EHA_CENTER = 2
        };

        enum EVerticalAnchor
        {
            EVA_TOP = 0,
            EVA_BOTTOM = 1,
            EVA_CENTER = 2
        };

        // Attribute literals, each table ending with a null pointer.
        extern const irr::c8* const HorizontalAnchorNames[];
        extern const irr::c8* const VerticalAnchorNames[];
    }
}
