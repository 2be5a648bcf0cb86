#include "render/CSceneRenderer_default.h"
#include <ISceneManager.h>

namespace vostrel
{
    namespace render
    {
        CSceneRenderer_default::CSceneRenderer_default(irr::scene::ISceneManager* sceneManager, bool enabled)
            : m_sceneManager(sceneManager)
        {
        }

        void CSceneRenderer_default::renderScene()
        {
            if (m_sceneManager != nullptr)
                m_sceneManager->drawAll();
        }

        std::string CSceneRenderer_default::getName() { return "CSceneRenderer_default"; }

        void CSceneRenderer_default::setSceneManager(irr::scene::ISceneManager* sceneManager)
        {
            m_sceneManager = sceneManager;
        }
    }
}
