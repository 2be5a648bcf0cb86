#include "main/CMainClass.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <ICameraSceneNode.h>
#include <ISceneManager.h>
#include <IGUIElement.h>
#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>
#include "audio/IAudioInterface.h"
#include "command/CCommandStack.h"
#include "command/CIdleFrames.h"
#include "data/CDataHub.h"
#include "font/IFontManager.h"
#include "gui/tree/CGuiDeletionQueue.h"
#include "helpers/ECustomGuiElementType.h"
#include "helpers/CLoopWake.h"
#include "helpers/CXEventFilter.h"
#include "helpers/Log.h"
#include "helpers/PlatformHelpers.h"
#include "helpers/returnFreeHeapPages.h"
#include "helpers/StringHelpers.h"
#include "render/ISceneRenderer.h"
#include "scene/CSkyClockAnimator.h"
#include "scene/CVostrelSkyBox.h"
#include "scene/sceneNodeTypes.h"

namespace vostrel
{
    namespace
    {
        // Calls visit for each sky box of the scene that is shown (it and every node above it
        // visible); the scene tree is small.
        template <typename Visit>
        void forEachShownSkyBox(irr::scene::ISceneManager* sceneManager, Visit visit)
        {
            if (sceneManager == nullptr)
                return;
            std::vector<irr::scene::ISceneNode*> open{sceneManager->getRootSceneNode()};
            while (!open.empty())
            {
                irr::scene::ISceneNode* node = open.back();
                open.pop_back();
                if (!node->isVisible())
                    continue;
                if (node->getType() == scene::VGSB)
                    visit(static_cast<scene::CVostrelSkyBox*>(node));
                for (irr::scene::ISceneNode* child : node->getChildren())
                    open.push_back(child);
            }
        }
    }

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
            // A key of another script is typed: its character is found below, the line would
            // only fill the log.
            if (isKnownKeyWithoutCode(event.LogEvent.Text))
                return true;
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
        if (event.EventType == irr::EET_KEY_INPUT_EVENT && !postingCompletedKey && !postingHeldInput &&
            completeKeyEvent(event))
            return true;
        // Neither the commands nor the GUI and the scene see it before the steps ran.
        if (holdInput(event))
            return true;
        return commandStack != nullptr && commandStack->OnEvent(event);
    }

    bool CMainClass::holdInput(const irr::SEvent& event)
    {
        if (stepsAfterFirstFrame.empty() || postingHeldInput ||
            (event.EventType != irr::EET_MOUSE_INPUT_EVENT && event.EventType != irr::EET_KEY_INPUT_EVENT &&
             event.EventType != irr::EET_JOYSTICK_INPUT_EVENT))
            return false;
        const bool moved =
            event.EventType == irr::EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == irr::EMIE_MOUSE_MOVED;
        if (moved && !heldInput.empty() && heldInput.back().EventType == irr::EET_MOUSE_INPUT_EVENT &&
            heldInput.back().MouseInput.Event == irr::EMIE_MOUSE_MOVED)
            heldInput.back() = event;
        else
            heldInput.push_back(event);
        return true;
    }

    void CMainClass::postHeldInput(irr::IrrlichtDevice* device)
    {
        auto events = std::move(heldInput);
        heldInput.clear();
        logMessage(L"CMainClass: " + std::to_wstring(events.size()) +
                       L" input events kept until the steps after the first frame ran",
                   irr::ELL_INFORMATION);
        // Keys were completed when they came (the filter reads each press once).
        postingHeldInput = true;
        for (const irr::SEvent& event : events)
            device->postEventFromUser(event);
        postingHeldInput = false;
    }

    CXEventFilter* CMainClass::getXEventFilter() const
    {
        return dataHub != nullptr ? dataHub->getXEventFilter() : nullptr;
    }

    bool CMainClass::completeKeyEvent(const irr::SEvent& event)
    {
        CXEventFilter* filter = getXEventFilter();
        std::vector<irr::SEvent> completed;
        if (filter == nullptr || !filter->completeKeyEvent(event, completed))
            return false;
        // The completed events take the engine's way (this object, the GUI, the scene), in
        // order; the original one ends here.
        irr::IrrlichtDevice* device = dataHub->getDevice();
        postingCompletedKey = true;
        for (const irr::SEvent& key : completed)
            device->postEventFromUser(key);
        postingCompletedKey = false;
        return true;
    }

    bool CMainClass::isKnownKeyWithoutCode(const char* text) const
    {
        // The engine's line for a key it has no code for ends in the key's X key code.
        static const char Prefix[] = "Could not find EKEY_CODE";
        if (text == nullptr || std::strncmp(text, Prefix, sizeof(Prefix) - 1) != 0)
            return false;
        const char* number = std::strrchr(text, ' ');
        CXEventFilter* filter = getXEventFilter();
        if (number == nullptr || filter == nullptr)
            return false;
        char* end = nullptr;
        const unsigned long keyCode = std::strtoul(number + 1, &end, 10);
        return end != number + 1 && *end == 0 && filter->givesCharacter(static_cast<unsigned>(keyCode));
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

    namespace
    {
        // The focused edit box of the device's GUI (the engine's or the program's own), with the
        // start of its caret's blink; null when none has the focus, or when it is not shown (a
        // hidden panel keeps the focus of its field: no caret is drawn).
        irr::gui::IGUIElement* focusedEditBox(irr::IrrlichtDevice* device, irr::u32& blinkStart)
        {
            irr::gui::IGUIEnvironment* gui = device != nullptr ? device->getGUIEnvironment() : nullptr;
            irr::gui::IGUIElement* focus = gui != nullptr ? gui->getFocus() : nullptr;
            if (focus == nullptr || device->getTimer() == nullptr || !gui::getCaretBlinkStart(focus, blinkStart))
                return nullptr;
            for (irr::gui::IGUIElement* shown = focus; shown != nullptr; shown = shown->getParent())
                if (!shown->isVisible())
                    return nullptr;
            return focus;
        }
    }

    bool CMainClass::caretBlinks(irr::IrrlichtDevice* device)
    {
        irr::u32 start = 0;
        if (focusedEditBox(device, start) == nullptr)
            return false;
        // The edit box shows its caret for 350 ms from the start of its blink, hides it for
        // 350 ms, and so on.
        const irr::u32 phase = (device->getTimer()->getTime() - start) / CaretBlinkMilliseconds;
        if (phase == caretPhase && start == caretStart)
            return false;
        caretPhase = phase;
        caretStart = start;
        return true;
    }

    int CMainClass::caretChangeIn(irr::IrrlichtDevice* device)
    {
        irr::u32 start = 0;
        if (focusedEditBox(device, start) == nullptr)
            return -1;
        const irr::u32 since = device->getTimer()->getTime() - start;
        return static_cast<int>(CaretBlinkMilliseconds - since % CaretBlinkMilliseconds);
    }

    int CMainClass::followSkyClocks(irr::scene::ISceneManager* sceneManager, irr::u32 now)
    {
        int next = -1;
        forEachShownSkyBox(sceneManager, [&](scene::CVostrelSkyBox* sky) {
            for (irr::scene::ISceneNodeAnimator* animator : sky->getAnimators())
            {
                auto* clock = dynamic_cast<scene::CSkyClockAnimator*>(animator);
                if (clock == nullptr)
                    continue;
                // New faces, when the sky has moved, come from the sky's worker, which wakes the
                // loop for them.
                if (clock->untilVisibleChange(sky) == 0)
                    clock->follow(sky, now);
                const int until = static_cast<int>(clock->untilVisibleChange(sky));
                next = next < 0 ? until : std::min(next, until);
            }
        });
        return next;
    }

    int CMainClass::stillWaitMilliseconds(irr::IrrlichtDevice* device)
    {
        const command::CIdleFrames& idleFrames = command::CIdleFrames::getInstance();
        // Work that the next step does: the set-up after the first frame, the renderer's
        // preparation and the glyph pages, a frame asked for after this one was drawn, a line
        // for a shown log display.
        if ((firstFrameShown && !stepsAfterFirstFrame.empty()) ||
            (!rendererPrepared && idleFrames.getDrawnFrames() > 0) || pagesToMake || heapToReturn ||
            idleFrames.isFrameRequested() || logMessages.hasUnshownChanges())
            return 0;
        auto earliest = [](int a, int b) { return a < 0 ? b : (b < 0 ? a : std::min(a, b)); };
        int wait = CLoopWake::getInstance().getTimedWait();
        wait = earliest(wait, caretChangeIn(device));
        if (device->getTimer() != nullptr)
            wait = earliest(wait, followSkyClocks(device->getSceneManager(), device->getTimer()->getTime()));
        return wait;
    }

    bool CMainClass::skyPending(irr::scene::ISceneManager* sceneManager)
    {
        // A hidden sky box is not drawn, so its faces would wait for ever.
        bool pending = false;
        forEachShownSkyBox(sceneManager,
                           [&](scene::CVostrelSkyBox* sky) { pending = pending || sky->hasReadyFaces(); });
        return pending;
    }

    void CMainClass::addStepAfterFirstFrame(const char* name, std::function<void()> step)
    {
        if (step)
            stepsAfterFirstFrame.emplace_back(name != nullptr ? name : "", std::move(step));
    }

    void CMainClass::runStepsAfterFirstFrame()
    {
        // Taken out first: a step that adds another one has it run the next time.
        auto steps = std::move(stepsAfterFirstFrame);
        stepsAfterFirstFrame.clear();
        for (auto& step : steps)
        {
            logMessage(L"CMainClass: after the first frame: " + toWideString(step.first), irr::ELL_INFORMATION);
            step.second();
        }
    }

    bool CMainClass::run()
    {
        if (dataHub == nullptr)
            return false;
        irr::IrrlichtDevice* device = dataHub->getDevice();
        if (device == nullptr)
            return false;
        // The times the last step asked to be stepped again by are over: this step asks anew.
        CLoopWake::getInstance().beginStep();
        // The set-up the first frame did without, before this step's input (a click on a
        // button may start a game, which needs it).
        if (firstFrameShown && !stepsAfterFirstFrame.empty())
            runStepsAfterFirstFrame();
        // The input of the frames before, kept until the steps ran, in the order it came.
        if (stepsAfterFirstFrame.empty() && !heldInput.empty())
            postHeldInput(device);
        const auto frameStart = std::chrono::steady_clock::now();
        // The engine's loop drops Expose events: they are taken first.
        irr::video::IVideoDriver* driver = device->getVideoDriver();
        // What the driver holds before this step's events and frame.
        frameResources.setDriver(driver);
        frameResources.mark();
        bool exposed = false;
        bool destroyed = false;
        if (driver != nullptr && driver->getDriverType() == irr::video::EDT_OPENGL)
        {
            const irr::video::SExposedVideoData& window = driver->getExposedVideoData();
            exposed = takeXExposures(window.OpenGLLinux.X11Display, window.OpenGLLinux.X11Window);
            // A still screen makes no X call that would fail on a destroyed window: the notice
            // of the destruction ends the loop.
            destroyed = takeXDestroyed(window.OpenGLLinux.X11Display, window.OpenGLLinux.X11Window);
        }
        const bool open = device->run();
        // X errors of the last frame, kept by the platform layer's handler, and the client
        // messages that arrived (a close request has closed the device).
        logPendingXErrors();
        if (CXEventFilter* filter = getXEventFilter())
            filter->reportMessages();
        if (!open)
            return false;
        if (endSignalReceived())
        {
            logMessage(L"CMainClass: ending on a termination signal", irr::ELL_INFORMATION);
            return false;
        }
        if (destroyed)
        {
            logMessage(L"CMainClass: the window is gone (destroyed from outside); ending", irr::ELL_ERROR);
            return false;
        }
        if (watchedXWindowFailed())
        {
            logMessage(L"CMainClass: the window is gone (X error on it); ending", irr::ELL_ERROR);
            return false;
        }
        keepViewProportions(device);
        // A resized window is drawn at the full rate; an uncovered one, new sky faces and new
        // lines of a shown log display are drawn once.
        const irr::core::dimension2du screen =
            driver != nullptr ? driver->getScreenSize() : irr::core::dimension2du(0, 0);
        const bool resized = screen != lastScreenSize;
        lastScreenSize = screen;
        command::CIdleFrames& idleFrames = command::CIdleFrames::getInstance();
        if (idleFrames.getTimer() != device->getTimer())
            idleFrames.setTimer(device->getTimer());
        idleFrames.beginFrame(resized, exposed || skyPending(device->getSceneManager()) ||
                                           logMessages.hasUnshownChanges() || caretBlinks(device));
        if (idleFrames.drawThisFrame())
            logMessages.forgetShown();
        const bool wasIdle = stillFrames;
        const irr::u64 drawnBefore = idleFrames.getDrawnFrames();
        render::ISceneRenderer* sceneRenderer = dataHub->getSceneRenderer();
        const irr::u32 shadowedBefore = sceneRenderer != nullptr ? sceneRenderer->getShadowedFrames() : 0;
        const bool running = commandStack->run();
        // The last command went ("Quit"): the program ends now, as after a close, without the
        // rest of this step (a step of the renderer's preparation alone takes a second on a
        // busy machine).
        if (!running)
            return false;
        // A game frame (one the scene renderer drew) makes nothing, in its events either:
        // textures, render targets and shader programs are made before the game, at the menu.
        if (sceneRenderer != nullptr && sceneRenderer->getShadowedFrames() != shadowedBefore)
        {
            const std::vector<std::string> made = frameResources.madeSinceMark();
            if (!made.empty())
            {
                std::string names;
                for (const std::string& name : made)
                    names += (names.empty() ? "" : ", ") + name;
                logMessage(L"CMainClass: a game frame made " + std::to_wstring(made.size()) + L": " +
                               toWideString(names),
                           irr::ELL_WARNING);
            }
        }
        // The count of drawn frames at each change between moving and still: a still stretch
        // draws only the frames something asked for. A developer's line: at the debug level.
        stillFrames = idleFrames.isIdle();
        if (stillFrames != wasIdle)
        {
            logMessage((stillFrames ? L"CMainClass: still, frames drawn: " : L"CMainClass: moving, frames drawn: ") +
                           std::to_wstring(stillFrames ? idleFrames.getDrawnFrames() : drawnBefore),
                       irr::ELL_DEBUG);
            // A still stretch after a moving one of some length (the start, a game's start, a
            // coin's fall; not the sky's redraw) gives the heap's freed pages back once.
            if (stillFrames)
                heapToReturn = heapToReturn || idleFrames.getDrawnFrames() >= movingFrom + MovingFramesBeforeHeapReturn;
            else
                movingFrom = drawnBefore;
        }
        // The positional sounds follow their nodes and the listener follows the camera.
        audio::IAudioInterface* audio = dataHub->getAudioInterface();
        if (audio != nullptr)
            audio->update();
        // The start's end, as a player sees it (the start-up figures are timed to this line).
        if (!firstFrameShown && idleFrames.getDrawnFrames() > 0)
        {
            firstFrameShown = true;
            logMessage(L"CMainClass: the first frame is on the screen", irr::ELL_INFORMATION);
        }
        // From the step after the first frame on: what the shadowed frames of a game would make
        // inside them is made now, a step in each loop step, so that a game starts and ends
        // without a hitch.
        if (!rendererPrepared && drawnBefore > 0)
        {
            render::ISceneRenderer* renderer = dataHub->getSceneRenderer();
            rendererPrepared = renderer == nullptr || !renderer->prepare();
        }
        // After the first frame, in a still step that drew nothing: one glyph page of the fonts
        // made so far gets its texture, so that the first draw of a dialog's font does not.
        else if (rendererPrepared && stillFrames && !idleFrames.drawThisFrame())
        {
            font::IFontManager* fonts = dataHub->getFontManager();
            pagesToMake = fonts != nullptr && fonts->makeNextPageTexture();
            // With no page left to make: what the work before freed goes back to the system.
            if (!pagesToMake && heapToReturn)
            {
                heapToReturn = false;
                returnFreeHeapPages();
            }
        }
        // The one point of the frame at which no GUI child list is being walked.
        gui::CGuiDeletionQueue::getInstance().flush();
        // A drawn frame the player sees as a hitch is said in the log, with its time. A
        // developer's line: at the debug level (on a slow machine it would fill the log display).
        const auto frameTime =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - frameStart);
        // (Only in a moving stretch: the line itself wakes a still screen's log display.)
        if (idleFrames.drawThisFrame() && !stillFrames && frameTime.count() > SlowFrameMilliseconds)
            logMessage(L"CMainClass: a frame took " + std::to_wstring(frameTime.count()) + L" ms", irr::ELL_DEBUG);
        // A drawn frame is paced; a still step that drew nothing has nothing to pace.
        if (idleFrames.drawThisFrame() || !stillFrames)
            framePacer.endFrame();
        // A still window: the loop sleeps until the X connection has news (input, a close, an
        // uncovered window), a thread or a signal handler wakes it (CLoopWake: network and
        // discovery threads, the sky's worker, an ending signal), or the next timed change on
        // the screen or a step's asked-for time comes (a caret blink, the sky's clock, a
        // replay's next record, a time-out).
        if (stillFrames && running && driver != nullptr && driver->getDriverType() == irr::video::EDT_OPENGL)
        {
            const int wait = stillWaitMilliseconds(device);
            ++stillWaits.waits;
            switch (waitForXEvents(driver->getExposedVideoData().OpenGLLinux.X11Display, wait))
            {
            case ELW_TIME: ++stillWaits.timed; break;
            case ELW_X_INPUT: ++stillWaits.xInput; break;
            case ELW_WOKEN: ++stillWaits.woken; break;
            case ELW_INTERRUPTED: ++stillWaits.interrupted; break;
            }
        }
        return running;
    }
}
