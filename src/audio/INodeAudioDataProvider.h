#pragma once
#include <IReferenceCounted.h>
#include <irrTypes.h>
#include <vector3d.h>

namespace irr
{
    namespace scene
    {
        class ISceneNode;
    }
}

namespace vostrel
{
    namespace audio
    {
        // Steers the positional sounds filed under a scene node. The caller fills every output
        // with a starting value; the provider overwrites those it wants to set.
        class INodeAudioDataProvider : public irr::IReferenceCounted
        {
        public:
            virtual ~INodeAudioDataProvider() = default;
            virtual void getAudioData(irr::scene::ISceneNode* node, irr::s32 id, bool* play,
                                      irr::core::vector3df* position, irr::core::vector3df* velocity, irr::f32* volume,
                                      irr::f32* pitch) = 0;
        };
    }
}
