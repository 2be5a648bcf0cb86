#pragma once
#include <aabbox3d.h>
#include <irrTypes.h>
#include <matrix4.h>
#include <rect.h>

namespace vostrel
{
    namespace shaders
    {
        // The area of a square shadow atlas of the given size (OpenGL coordinates: rows from the
        // bottom) that a world-space box covers in a cascade's tile, two texels wider on each side
        // and cut to the tile, for the cascade's light matrix and light box; false when the box
        // misses the light box or covers nothing of the tile.
        bool atlasRegion(const irr::core::aabbox3df& box, const irr::core::aabbox3df& cascadeBox,
                         const irr::core::matrix4& lightMatrix, int cascade, irr::s32 atlasSize,
                         irr::core::rect<irr::s32>& out);
    }
}
