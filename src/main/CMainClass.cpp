#include "main/CMainClass.h"
#include <cstdio>
#include <vector>
#include <ICameraSceneNode.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>
#include "audio/IAudioInterface.h"
#include "command/CCommandStack.h"
#include "command/CIdleFrames.h"
#include "data/CDataHub.h"
#include "gui/tree/CGuiDeletionQueue.h"
#include "helpers/Log.h"
#include "helpers/PlatformHelpers.h"
#include "helpers/StringHelpers.h"
#include "scene/CVostrelSkyBox.h"
#include "scene/sceneNodeTypes.h"

namespace vostrel
{
    CMainClass::CMainClass() : commandStack(std::make_unique<command::CCommandStack>()) {}

    CMainClass::~CMainClass()
    {
        // The settings are written while the log list still takes the device's lines, so a
        // failure is in the log display's list as well as on the console; the hub writes them
        // again at its end only when they changed since.
        std::wstring settingsFailure;
        // The hub is asked only whether a device exists; shutdown never creates one.
        if (dataHub != nullptr && dataHub->getLogger() != nullptr)
        {
            irr::IrrlichtDevice* device = dataHub->getDevice();
            if (device != nullptr)
            {
                dataHub->storeSettings(&settingsFailure);
                device->setEventReceiver(nullptr);
            }
        }
        // The device's timer goes with the hub.
        command::CIdleFrames::getInstance().setTimer(nullptr);
        commandStack.reset();
        // GUI elements queued for removal go while the engine device still exists.
        gui::CGuiDeletionQueue::getInstance().flush();
        dataHub.reset();
        if (logMessages.getRepeats() != 0)
            printRepeats(logMessages.getRepeats());
        logMessages.clear();
        // The console's last line: the device's closing lines came after the failure.
        if (!settingsFailure.empty())
        {
            std::printf("%s\n", toNarrowString(settingsFailure).c_str());
            std::fflush(stdout);
        }
    }

    bool CMainClass::OnEvent(const irr::SEvent& event)
    {
        if (event.EventType == irr::EET_LOG_TEXT_EVENT)
        {
            const std::size_t repeatsBefore = logMessages.getRepeats();
            const bool kept = logMessages.add(event.LogEvent.Level,
                                              toWideString(event.LogEvent.Text != nullptr ? event.LogEvent.Text : ""));
            // A repeat of the previous line is only counted: the engine prints nothing for an
            // event taken here. The count reaches the console when another line comes.
            if (kept && repeatsBefore != 0)
                printRepeats(repeatsBefore);
            const bool taken = commandStack != nullptr && commandStack->OnEvent(event);
            return taken || !kept;
        }
        // Input, and what the GUI makes of it, is drawn at the full rate.
        if (event.EventType != irr::EET_USER_EVENT)
            command::CIdleFrames::getInstance().keepAwake();
        return commandStack != nullptr && commandStack->OnEvent(event);
    }

    void CMainClass::printRepeats(std::size_t repeats)
    {
        // The engine logger's console is standard output.
        std::printf("(the line before was repeated %zu times)\n", repeats);
        std::fflush(stdout);
    }

    data::IDataHub* CMainClass::setDataHub(data::IDataHub* hub)
    {
        dataHub.hold(hub);
        if (dataHub != nullptr)
        {
            irr::IrrlichtDevice* device = dataHub->getDevice();
            if (device != nullptr)
                device->setEventReceiver(this);
        }
        return dataHub.get();
    }

    data::IDataHub* CMainClass::getDataHub()
    {
        if (dataHub == nullptr)
            dataHub = adopt<data::IDataHub>(new data::CDataHub(this));
        return dataHub.get();
    }

    command::ICommandStack* CMainClass::getCommandStack() { return commandStack.get(); }

    LogList* CMainClass::getLogMessages() { return &logMessages; }

    void CMainClass::keepViewProportions(irr::IrrlichtDevice* device)
    {
        // The camera keeps the aspect ratio of the window it was made for; after a resize the
        // 3D view would be stretched.
        irr::video::IVideoDriver* driver = device->getVideoDriver();
        irr::scene::ISceneManager* sceneManager = device->getSceneManager();
        if (driver == nullptr || sceneManager == nullptr)
            return;
        const irr::core::dimension2du size = driver->getScreenSize();
        irr::scene::ICameraSceneNode* camera = sceneManager->getActiveCamera();
        if (camera == nullptr || size.Width == 0 || size.Height == 0)
            return;
        const irr::f32 aspect = static_cast<irr::f32>(size.Width) / static_cast<irr::f32>(size.Height);
        if (camera->getAspectRatio() != aspect)
            camera->setAspectRatio(aspect);
    }

    bool CMainClass::skyPending(irr::scene::ISceneManager* sceneManager)
    {
        if (sceneManager == nullptr)
            return false;
        // The sky boxes of the shown scene (the scene tree is small).
        std::vector<irr::scene::ISceneNode*> open{sceneManager->getRootSceneNode()};
        while (!open.empty())
        {
            irr::scene::ISceneNode* node = open.back();
            open.pop_back();
            if (node->getType() == scene::VGSB)
            {
                const scene::CVostrelSkyBox* sky = static_cast<const scene::CVostrelSkyBox*>(node);
                if (sky->isUpdating() || sky->hasReadyFaces())
                    return true;
            }
            for (irr::scene::ISceneNode* child : node->getChildren())
                open.push_back(child);
        }
        return false;
    }

    bool CMainClass::run()
    {
        if (dataHub == nullptr)
            return false;
        irr::IrrlichtDevice* device = dataHub->getDevice();
        if (device == nullptr)
            return false;
        const bool open = device->run();
        // X errors of the last frame, kept by the platform layer's handler.
        logPendingXErrors();
        if (!open)
            return false;
        if (endSignalReceived())
        {
            logMessage(L"CMainClass: ending on a termination signal", irr::ELL_INFORMATION);
            return false;
        }
        if (watchedXWindowFailed())
        {
            logMessage(L"CMainClass: the window is gone (X error on it); ending", irr::ELL_ERROR);
            return false;
        }
        keepViewProportions(device);
        // A resized window and sky faces waiting for their upload are drawn at once.
        irr::video::IVideoDriver* driver = device->getVideoDriver();
        const irr::core::dimension2du screen =
            driver != nullptr ? driver->getScreenSize() : irr::core::dimension2du(0, 0);
        const bool resized = screen != lastScreenSize;
        lastScreenSize = screen;
        command::CIdleFrames& idleFrames = command::CIdleFrames::getInstance();
        if (idleFrames.getTimer() != device->getTimer())
            idleFrames.setTimer(device->getTimer());
        idleFrames.beginFrame(resized || skyPending(device->getSceneManager()));
        const bool running = commandStack->run();
        // The positional sounds follow their nodes and the listener follows the camera.
        audio::IAudioInterface* audio = dataHub->getAudioInterface();
        if (audio != nullptr)
            audio->update();
        // The one point of the frame at which no GUI child list is being walked.
        gui::CGuiDeletionQueue::getInstance().flush();
        framePacer.endFrame();
        return running;
    }
}
