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
        // - the shader objects of the given GLSL material types (their source and compiled form
        //   stay with each linked program until detached; a linked program draws without them);
        // - the engine's normal-map and parallax assembly programs, which the engine compiles at
        //   device creation for materials this program never draws (its lit nodes draw with the
        //   shadow renderer's materials). Those materials fall back to their base material.
        // Detaches and deletes them and returns how many objects went (0 on another driver, or
        // when called again). Borrows the driver.
        irr::u32 releaseProgramMemory(irr::video::IVideoDriver* driver, const std::vector<irr::s32>& glslMaterialTypes);
    }
}
