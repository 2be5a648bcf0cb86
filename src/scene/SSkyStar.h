#pragma once
#include <SColor.h>
#include <vector3d.h>

namespace vostrel
{
    namespace scene
    {
        // One star of the sky's fixed star field.
        struct SSkyStar
        {
            irr::core::vector3df direction; // unit length
            irr::f32 brightness = 0.0f;
            irr::video::SColorf color;
        };
    }
}
