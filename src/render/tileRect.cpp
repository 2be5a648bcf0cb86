/*
 * Splits a square shadow atlas into three cascade tiles by halving its size.
 */
#include "render/tileRect.h"

namespace vostrel
{
    namespace shaders
    {
        irr::core::rect<irr::s32> tileRect(int cascade, irr::s32 size)
        {
            // For size 2048, half is 1024: cascade 0 gets (0,0)-(2048,1024), cascade 1 gets
            // (0,1024)-(1024,2048) and cascade 2 gets (1024,1024)-(2048,2048). Any cascade other
            // than 0 or 1 gets the third tile.
            const irr::s32 half = size / 2;
            if (cascade == 0)
                return irr::core::rect<irr::s32>(0, 0, size, half);
            if (cascade == 1)
                return irr::core::rect<irr::s32>(0, half, half, size);
            return irr::core::rect<irr::s32>(half, half, size, size);
        }
    }
}
