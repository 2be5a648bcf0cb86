/*
 * Builds the game scene command from the services the data hub provides and passes the stack and
 * localizer through unchanged.
 */
#include "game/createGameScene.h"
#include <IrrlichtDevice.h>
#include "data/IDataHub.h"
#include "game/CCommandGameScene.h"

namespace vostrel
{
    namespace command
    {
        CCommandGameScene* createGameScene(data::IDataHub* hub, ICommandStack* stack, l10n::IL10n* localizer)
        {
            // Without a hub every service stays null, but the stack and the localizer are still
            // handed on.
            if (hub == nullptr)
                return new CCommandGameScene(nullptr, nullptr, nullptr, nullptr, nullptr, stack, nullptr, localizer);
            // The timer comes from the device, so a hub without a device gives the scene a null
            // timer.
            irr::IrrlichtDevice* device = hub->getDevice();
            return new CCommandGameScene(hub->getSceneManager(), hub->getGUIEnvironment(), hub->getVideoDriver(),
                                         hub->getSceneRenderer(), device != nullptr ? device->getTimer() : nullptr,
                                         stack, hub->getAudioInterface(), localizer);
        }
    }
}
