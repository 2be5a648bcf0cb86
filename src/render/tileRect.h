#pragma once
#include <irrTypes.h>
#include <rect.h>

namespace vostrel
{
    namespace shaders
    {
        // Pixel rectangle (rows from the top) of a cascade's tile in a square shadow atlas of the
        // given size: cascade 0 the upper half, cascades 1 and 2 the lower-left and lower-right
        // quarters.
        irr::core::rect<irr::s32> tileRect(int cascade, irr::s32 size);
    }
}
