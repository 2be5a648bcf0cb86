#pragma once

namespace vostrel
{
    class IMainClass;

    // Set-up step: installs the cascaded shadow renderer in the hub and applies the cascade
    // widths of the settings ("shader_cascade0" to "shader_cascade2"). Without GLSL or
    // framebuffer objects, or when a shader material fails, it logs one line and the hub's
    // default renderer stays in use.
    void initSceneRenderer(IMainClass* main);
}
