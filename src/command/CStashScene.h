#pragma once
#include <ISceneNode.h>

namespace vostrel
{
    namespace command
    {
        // An invisible holder of the scene nodes parked with a stashed stack; never attached to
        // the scene graph.
        class CStashScene : public irr::scene::ISceneNode
        {
        public:
            explicit CStashScene(irr::scene::ISceneManager* sceneManager);
            void render() override;
            const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override;

        private:
            irr::core::aabbox3d<irr::f32> box;
        };
    }
}
