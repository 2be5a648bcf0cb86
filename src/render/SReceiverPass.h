#pragma once
#include <irrTypes.h>

namespace irr
{
    namespace video
    {
        class ITexture;
    }
}

namespace vostrel
{
    namespace shaders
    {
        class CGouraudShadowCallback;

        // What the receiver pass of a frame draws the registered nodes with: the shader material
        // types (the receivers with or without the coloured shadow, as the frame needs) and the
        // atlases. Everything is borrowed from the shadow renderer; a transparent atlas not made
        // yet is null and read as the white texture.
        struct SReceiverPass
        {
            CGouraudShadowCallback* callback = nullptr;
            irr::s32 hideType = -1;
            irr::s32 receiverType = -1;
            irr::s32 transparentReceiverType = -1;
            irr::s32 twoLayerType = -1;
            irr::video::ITexture* depthAtlas = nullptr;
            irr::video::ITexture* transDepthAtlas = nullptr;
            irr::video::ITexture* colorAtlas = nullptr;
            irr::video::ITexture* whiteTexture = nullptr;
        };
    }
}
