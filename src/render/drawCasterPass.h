#pragma once
#include "render/SCasterPass.h"
#include "render/SShadowNodeEntry.h"
#include <rect.h>
#include <vector>

namespace vostrel
{
    namespace shaders
    {
        // Draws the casters of one pass into its atlas, each cascade into its tile, with the
        // callback's light matrices: the whole atlas, or with regions (three, one per cascade,
        // OpenGL coordinates of the atlas) only those areas, an empty one none. clean says that
        // the atlas holds nothing but its white clear colour; a whole pass without casters leaves
        // a clean atlas as it is.
        void drawCasterPass(const SCasterPass& pass, std::vector<SShadowNodeEntry>& entries, bool& clean,
                            const irr::core::rect<irr::s32>* regions);
    }
}
