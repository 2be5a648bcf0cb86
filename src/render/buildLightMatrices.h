#pragma once
#include <aabbox3d.h>
#include <irrTypes.h>
#include <matrix4.h>
#include <vector3d.h>

namespace vostrel
{
    namespace shaders
    {
        // The light matrices (projection times view) of the three cascades around a centre (the
        // camera position), for a light direction of unit length, the cascades' extents (the
        // width of each light box; cascade 0 is half as high as wide) and the atlas size (the
        // centre is moved to whole texels of each tile, so that a moving camera does not make the
        // shadows' edges crawl). Cascade 2 is widened to 3.5 times cameraFar when cameraFar > 0.
        // boxes receives each cascade's light volume as a world-space box (all eight corners).
        void buildLightMatrices(const irr::core::vector3df& lightDirection, const irr::f32 cascadeExtents[3],
                                irr::s32 atlasSize, const irr::core::vector3df& centre, irr::f32 cameraFar,
                                irr::core::matrix4 out[3], irr::core::aabbox3df boxes[3]);
    }
}
