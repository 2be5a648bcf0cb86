#pragma once
#include "render/SShadowNodeEntry.h"
#include <aabbox3d.h>

namespace vostrel
{
    namespace shaders
    {
        // The registered node draws into a shadow pass of that kind (transparent or opaque) in
        // the cascade of the light box: it is visible and lit, has materials of that kind and
        // its box meets the light box.
        bool castsShadow(const SShadowNodeEntry& entry, bool transparentPass, const irr::core::aabbox3df& cascadeBox);
    }
}
