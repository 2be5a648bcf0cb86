#pragma once
#include <irrTypes.h>
#include <vector3d.h>

namespace vostrel
{
    namespace scene
    {
        // What a physics body node (type "body") tells the physics audio nodes below it. A body
        // scene node derives from ISceneNode and from this interface.
        class IAudioPhysicsBody
        {
        public:
            virtual ~IAudioPhysicsBody() = default;
            // Writes the body's position; fills the velocity, the impact strength, whether it
            // touches something and whether it has been reset since the last query. The caller
            // presets the outputs.
            virtual void getAudioPhysicsState(irr::core::vector3df* position, irr::core::vector3df* velocity,
                                              irr::f32* impact, bool* contact, bool* reset) = 0;
        };
    }
}
