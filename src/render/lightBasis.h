#pragma once
#include <vector3d.h>

namespace vostrel
{
    namespace shaders
    {
        // Up, right and forward of the sun's light space for a light direction of unit length
        // (towards the sun): forward looks along the light, right is horizontal, and up is the
        // world's Y axis tilted towards the light (Z for a light within a few degrees of vertical).
        // The three are of unit length and at right angles.
        void lightBasis(const irr::core::vector3df& lightDirection, irr::core::vector3df& up,
                        irr::core::vector3df& right, irr::core::vector3df& forward);
    }
}
