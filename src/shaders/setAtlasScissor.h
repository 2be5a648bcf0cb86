#pragma once
#include <rect.h>

namespace vostrel
{
    namespace shaders
    {
        // Limits clearing and drawing into the bound render target to the area (OpenGL window
        // coordinates: x and y from the lower left corner of the target), or lifts the limit for
        // null. The engine's own state cache knows nothing of it: lift it before the engine draws
        // 2D elements. Nothing without a current OpenGL context's entries. Borrows the area.
        void setAtlasScissor(const irr::core::rect<irr::s32>* area);
    }
}
