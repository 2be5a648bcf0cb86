#pragma once
#include <irrTypes.h>
#include <vector>

namespace irr
{
    namespace video
    {
        class IVideoDriver;
    }
}

namespace vostrel
{
    namespace render
    {
        // What the OpenGL driver keeps of shader programs beyond what drawing with them needs:
        // the shader objects of the given GLSL material types (their source and compiled form
        // stay with each linked program until detached; a linked program draws without them).
        // Detaches and deletes them and returns how many went (0 on another driver, or when
        // called again). Borrows the driver.
        irr::u32 releaseProgramMemory(irr::video::IVideoDriver* driver, const std::vector<irr::s32>& glslMaterialTypes);
    }
}
