#pragma once
#include <aabbox3d.h>
#include <irrTypes.h>

namespace irr
{
    namespace video
    {
        class ITexture;
        class IVideoDriver;
    }
}

namespace vostrel
{
    namespace shaders
    {
        class CGouraudShadowCallback;

        // One shadow pass into an atlas: its target, its pass index (the callback's ESP_*), whether
        // transparent or opaque casters draw in it, and the material types its casters' transparent
        // and other materials take. Everything is borrowed from the shadow renderer.
        struct SCasterPass
        {
            irr::video::IVideoDriver* driver = nullptr;
            CGouraudShadowCallback* callback = nullptr;
            irr::video::ITexture* target = nullptr;
            irr::s32 pass = 0;
            bool transparentPass = false;
            irr::s32 transparentType = -1;
            irr::s32 otherType = -1;
            // Layer 0 of a caster material without a texture of its own.
            irr::video::ITexture* whiteTexture = nullptr;
            irr::s32 atlasSize = 0;
            // The three cascades' light boxes.
            const irr::core::aabbox3df* cascadeBoxes = nullptr;
        };
    }
}
