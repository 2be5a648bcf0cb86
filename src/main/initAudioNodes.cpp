#include "main/initAudioNodes.h"
#include <ISceneManager.h>
#include "audio/CAudioNodeFactory.h"
#include "data/IDataHub.h"
#include "main/IMainClass.h"

namespace vostrel
{
    void initAudioNodes(IMainClass* main)
    {
        data::IDataHub* hub = main != nullptr ? main->getDataHub() : nullptr;
        irr::scene::ISceneManager* sceneManager = hub != nullptr ? hub->getSceneManager() : nullptr;
        if (sceneManager == nullptr)
            return;
        auto* factory = new scene::CAudioNodeFactory(sceneManager);
        sceneManager->registerSceneNodeFactory(factory);
        factory->drop();
    }
}
