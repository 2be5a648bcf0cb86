/*
 * Draws a frame through the engine's own drawAll and nothing else; the scene manager pointer can
 * be replaced at any time and may be null.
 */
#include "render/CSceneRenderer_default.h"
#include <ISceneManager.h>

namespace vostrel
{
    namespace render
    {
        CSceneRenderer_default::CSceneRenderer_default(irr::scene::ISceneManager* newSceneManager, bool enabled)
            : sceneManager(newSceneManager)
        {}

        void CSceneRenderer_default::renderScene()
        {
            // A null manager makes the frame draw nothing.
            if (sceneManager != nullptr)
                sceneManager->drawAll();
        }

        std::string CSceneRenderer_default::getName() { return "CSceneRenderer_default"; }

        void CSceneRenderer_default::setSceneManager(irr::scene::ISceneManager* newSceneManager)
        {
            sceneManager = newSceneManager;
        }
    }
}
