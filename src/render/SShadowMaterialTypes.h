#pragma once
#include <irrTypes.h>

namespace vostrel
{
    namespace shaders
    {
        // The shadow renderer's shader material types (-1: not made).
        struct SShadowMaterialTypes
        {
            irr::s32 depth = -1;
            irr::s32 hide = -1;
            irr::s32 color = -1;
            irr::s32 receiver = -1;
            irr::s32 transparentReceiver = -1;
            irr::s32 twoLayer = -1;
            // The three receivers without the coloured shadow (frames without a transparent caster).
            irr::s32 receiverOpaque = -1;
            irr::s32 transparentReceiverOpaque = -1;
            irr::s32 twoLayerOpaque = -1;
            // The programs came from the data files rather than the built-in texts.
            bool fromFiles = false;
        };
    }
}
