/*
 * Registers the sky box factory so scene files can create that node. It also keeps that node type
 * out of the scene renderer when a renderer is already in the hub.
 */
#include "main/initSkybox.h"
#include "helpers/CHeld.h"
#include <ISceneManager.h>
#include "data/IDataHub.h"
#include "main/IMainClass.h"
#include "render/ISceneRenderer.h"
#include "scene/CVostrelSkyboxFactory.h"
#include "scene/sceneNodeTypes.h"

namespace vostrel
{
    void initSkybox(IMainClass* main)
    {
        data::IDataHub* hub = main != nullptr ? main->getDataHub() : nullptr;
        irr::scene::ISceneManager* sceneManager = hub != nullptr ? hub->getSceneManager() : nullptr;
        if (sceneManager == nullptr)
            return;
        const CHeld<scene::CVostrelSkyboxFactory> factory = adopt(new scene::CVostrelSkyboxFactory(sceneManager));
        sceneManager->registerSceneNodeFactory(factory.get());
        // When no renderer exists yet, the exclusion is skipped here; initSceneRenderer adds the
        // same exclusion when it makes one.
        render::ISceneRenderer* renderer = hub->getSceneRenderer();
        if (renderer != nullptr)
            renderer->addExcludedNodeType(scene::VGSB);
    }
}
