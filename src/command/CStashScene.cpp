/*
 * Gives the stash holder a parentless scene node at the origin with unit scale, which draws
 * nothing and reports a fixed box from -1 to 1 on each axis.
 */
#include "command/CStashScene.h"

namespace vostrel
{
    namespace command
    {
        CStashScene::CStashScene(irr::scene::ISceneManager* sceneManager)
            : irr::scene::ISceneNode(nullptr, sceneManager, -1, irr::core::vector3df(0.f, 0.f, 0.f),
                                     irr::core::vector3df(0.f, 0.f, 0.f), irr::core::vector3df(1.f, 1.f, 1.f)),
              box(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f)
        {}

        void CStashScene::render() {}

        const irr::core::aabbox3d<irr::f32>& CStashScene::getBoundingBox() const { return box; }
    }
}
