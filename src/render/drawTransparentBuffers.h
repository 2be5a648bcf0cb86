#pragma once
#include "render/SShadowNodeEntry.h"

namespace irr
{
    namespace video
    {
        class IVideoDriver;
    }
}

namespace vostrel
{
    namespace shaders
    {
        // Draws the transparent mesh buffers of a registered node with the materials the node
        // carries (the renderer's transparent receiver): for a material with the usual depth test
        // the node's nearest surface first (depth only), then that surface alone, blended once per
        // pixel; a material without it once as it is. A node without a mesh renders itself.
        void drawTransparentBuffers(irr::video::IVideoDriver* driver, SShadowNodeEntry& entry);
    }
}
