#pragma once
#include <string>
#include <irrTypes.h>

namespace vostrel
{
    namespace scene
    {
        // One sound of an audio node.
        struct SAudioNodeSound
        {
            explicit SAudioNodeSound(const std::string& newFile) : file(newFile) {}

            std::string file;
            irr::s32 id = -1;
            irr::f32 volume = 1.0f;
            irr::f32 minDistance = 10.0f; // kept and written only
            irr::f32 attenuation = 25.0f;
            bool playing = false; // start playing when registered
            bool loop = false;
        };
    }
}
