#pragma once

namespace vostrel
{
    class IMainClass;

    // Set-up step: scene files may hold the procedural sky box, and the scene renderer draws it
    // first and leaves it out of shadowing.
    void initSkybox(IMainClass* main);
}
