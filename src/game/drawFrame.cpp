/*
 * Draws one frame for screens outside the game's renderer, asking the shared CIdleFrames whether
 * to draw and reporting to it afterwards.
 */
#include "game/drawFrame.h"
#include "command/CIdleFrames.h"
#include <IGUIEnvironment.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>

namespace vostrel
{
    namespace command
    {
        void drawFrame(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* sceneManager,
                       irr::gui::IGUIEnvironment* gui)
        {
            // A still screen is not drawn again (CIdleFrames).
            if (driver == nullptr || !CIdleFrames::getInstance().drawThisFrame())
                return;
            driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
            if (sceneManager != nullptr)
                sceneManager->drawAll();
            if (gui != nullptr)
                gui->drawAll();
            driver->endScene();
            // The frame is counted only after endScene, so a skipped frame is never reported as
            // drawn.
            CIdleFrames::getInstance().countDrawn();
        }
    }
}
