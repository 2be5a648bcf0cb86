/*
 * Builds the three cascades' light matrices and world-space light boxes from one basis of the
 * light direction. Each cascade is an orthographic box around the camera position, snapped to
 * whole texels of its atlas tile and seen from a point back along the light direction. Its depth
 * range is scaled from tuned defaults by the box's width.
 */
#include "render/buildLightMatrices.h"
#include "render/lightBasis.h"
#include "render/tileRect.h"
#include <SViewFrustum.h>
#include <cmath>
#include <initializer_list>

namespace vostrel
{
    namespace shaders
    {
        namespace
        {
            // Extents at which the back, near and far distances below hold; other extents scale them.
            const irr::f32 DefaultExtents[3] = {1000.0f, 2500.0f, 16000.0f};
            const irr::f32 BackDistances[3] = {1200.0f, 3000.0f, 15000.0f};
            const irr::f32 NearDistances[3] = {50.0f, 100.0f, 100.0f};
            const irr::f32 FarDistances[3] = {2600.0f, 7000.0f, 30000.0f};
        }

        void buildLightMatrices(const irr::core::vector3df& lightDirection, const irr::f32 cascadeExtents[3],
                                irr::s32 atlasSize, const irr::core::vector3df& centre, irr::f32 cameraFar,
                                irr::core::matrix4 out[3], irr::core::aabbox3df boxes[3])
        {
            irr::core::vector3df up, right, forward;
            lightBasis(lightDirection, up, right, forward);
            for (int i = 0; i < 3; ++i)
            {
                irr::f32 width = cascadeExtents[i];
                irr::f32 height = i == 0 ? width * 0.5f : width;
                // With cameraFar 5000, 3.5 times it is 17500, which is above the default 16000, so
                // cascade 2 becomes a 17500 square.
                if (i == 2 && cameraFar > 0.0f && 3.5f * cameraFar > width)
                    width = height = 3.5f * cameraFar;
                const irr::core::rect<irr::s32> tile = tileRect(i, atlasSize);
                // World units per texel of this cascade's tile, which is the step of the snap
                // below.
                const irr::f32 texel = width / static_cast<irr::f32>(tile.getWidth());
                irr::core::vector3df c = centre;
                const irr::f32 a = c.dotProduct(right);
                const irr::f32 b = c.dotProduct(up);
                // Moves the centre along right and up to the lower multiple of a texel and leaves
                // depth along the light alone: with texel 2 and a = 7.3, the shift along right is
                // 6 - 7.3 = -1.3.
                c += right * (std::floor(a / texel) * texel - a) + up * (std::floor(b / texel) * texel - b);
                // The depth range follows the box width, so that the depth bias stays a fixed share
                // of the box and small boxes keep their contact shadows.
                const irr::f32 scale = width / DefaultExtents[i];
                const irr::f32 back = BackDistances[i] * scale;
                const irr::f32 zNear = NearDistances[i] * scale;
                const irr::f32 zFar = FarDistances[i] * scale;
                irr::core::matrix4 view;
                // The eye sits back along lightDirection, which points towards the light, and
                // looks at the snapped centre.
                view.buildCameraLookAtMatrixLH(c + lightDirection * back, c, up);
                irr::core::matrix4 projection;
                projection.buildProjectionMatrixOrthoLH(width, height, zNear, zFar);
                // Projection times view, so that points go through the view first.
                out[i] = projection * view;
                // All eight corners: the frustum's own box holds only the far corners and the origin.
                const irr::scene::SViewFrustum frustum(out[i]);
                irr::core::aabbox3df box(frustum.getNearLeftUp());
                for (const irr::core::vector3df& corner :
                     {frustum.getNearLeftDown(), frustum.getNearRightUp(), frustum.getNearRightDown(),
                      frustum.getFarLeftUp(), frustum.getFarLeftDown(), frustum.getFarRightUp(),
                      frustum.getFarRightDown()})
                    box.addInternalPoint(corner);
                boxes[i] = box;
            }
        }
    }
}
