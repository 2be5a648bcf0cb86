/*
 * Projects a world-space box into one cascade's tile of the shadow atlas to find the texels it
 * covers. The box's eight corners go through the light matrix and the divide by w, and their x and
 * y extremes map from the clip range -1..1 onto the tile. The result is widened by a margin and
 * cut to the tile.
 */
#include "render/atlasRegion.h"
#include "render/tileRect.h"
#include <algorithm>
#include <cmath>

namespace vostrel
{
    namespace shaders
    {
        bool atlasRegion(const irr::core::aabbox3df& box, const irr::core::aabbox3df& cascadeBox,
                         const irr::core::matrix4& lightMatrix, int cascade, irr::s32 atlasSize,
                         irr::core::rect<irr::s32>& out)
        {
            // A box outside the cascade's light volume draws nothing in its tile, so it is
            // rejected before any projection.
            if (!box.intersectsWithBox(cascadeBox))
                return false;
            irr::core::vector3df corners[8];
            box.getEdges(corners);
            irr::f32 low[2] = {1e30f, 1e30f};
            irr::f32 high[2] = {-1e30f, -1e30f};
            for (const irr::core::vector3df& corner : corners)
            {
                irr::f32 clip[4];
                lightMatrix.transformVect(clip, corner);
                // A zero w is read as 1 so that the divide stays finite.
                const irr::f32 w = clip[3] != 0.0f ? clip[3] : 1.0f;
                for (int a = 0; a < 2; ++a)
                {
                    low[a] = std::min(low[a], clip[a] / w);
                    high[a] = std::max(high[a], clip[a] / w);
                }
            }
            // The tile in OpenGL coordinates (the engine's viewport counts rows from the top).
            const irr::core::rect<irr::s32> tile = tileRect(cascade, atlasSize);
            const irr::s32 left = tile.UpperLeftCorner.X;
            const irr::s32 bottom = atlasSize - tile.LowerRightCorner.Y;
            const irr::f32 size[2] = {static_cast<irr::f32>(tile.getWidth()), static_cast<irr::f32>(tile.getHeight())};
            // Two texels of margin for the rasteriser's rounding.
            const irr::s32 margin = 2;
            // Clip -1 maps to the tile's first texel and +1 to its last: a 1024-texel tile with a
            // low x of 0 gives left + 512 - 2, and max keeps the margin inside the tile.
            const irr::s32 x0 =
                std::max(left, left + static_cast<irr::s32>(std::floor((low[0] + 1.0f) * 0.5f * size[0])) - margin);
            const irr::s32 y0 =
                std::max(bottom, bottom + static_cast<irr::s32>(std::floor((low[1] + 1.0f) * 0.5f * size[1])) - margin);
            const irr::s32 x1 =
                std::min(left + tile.getWidth(),
                         left + static_cast<irr::s32>(std::ceil((high[0] + 1.0f) * 0.5f * size[0])) + margin);
            const irr::s32 y1 =
                std::min(bottom + tile.getHeight(),
                         bottom + static_cast<irr::s32>(std::ceil((high[1] + 1.0f) * 0.5f * size[1])) + margin);
            // The clamped rectangle is empty, so the box covers nothing of the tile.
            if (x1 <= x0 || y1 <= y0)
                return false;
            out = irr::core::rect<irr::s32>(x0, y0, x1, y1);
            return true;
        }
    }
}
