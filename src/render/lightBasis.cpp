/*
 * Builds a right-angled light-space basis from a light direction with two cross products against a
 * world up axis.
 */
#include "render/lightBasis.h"
#include <cmath>

namespace vostrel
{
    namespace shaders
    {
        void lightBasis(const irr::core::vector3df& lightDirection, irr::core::vector3df& up,
                        irr::core::vector3df& right, irr::core::vector3df& forward)
        {
            irr::core::vector3df worldUp(0.0f, 1.0f, 0.0f);
            // A nearly vertical light would make worldUp almost parallel to forward, and their
            // cross product almost zero; with Y above 0.99 the Z axis is used instead.
            if (std::fabs(lightDirection.Y) > 0.99f)
                worldUp.set(0.0f, 0.0f, 1.0f);
            forward = (-lightDirection).normalize();
            right = worldUp.crossProduct(forward).normalize();
            up = forward.crossProduct(right).normalize();
        }
    }
}
