/*
 * Makes scene files able to create audio nodes by registering the audio node factory with the
 * hub's scene manager. Without a main object, hub or scene manager it does nothing.
 */
#include "main/initAudioNodes.h"
#include "helpers/CHeld.h"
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
        // The local holder lets go of its reference at the end of this function, so the factory
        // then lives on the scene manager's reference.
        const CHeld<scene::CAudioNodeFactory> factory = adopt(new scene::CAudioNodeFactory(sceneManager));
        sceneManager->registerSceneNodeFactory(factory.get());
    }
}
