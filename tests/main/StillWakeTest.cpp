// The main loop on a still screen, with the program's real window (OpenGL, on $DISPLAY): it
// draws nothing and sleeps until something needs it. Over a still second it steps once (the
// step that began the sleep); a network thread's packet, a step's asked-for time, the caret of a
// focused edit box and the sky's worker each end the sleep, with the wake-up of their kind, and
// what they bring is drawn; an end signal that another thread takes ends it too, and so do input
// already read into the X library's queue and a close request that the wait's own look at the
// connection takes. Each wait is bounded by a watchdog that wakes the loop after a deadline and
// notes it: a test that needed it fails.
#include <gtest/gtest.h>
#include <atomic>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <irrlicht.h>
#include <pthread.h>
#include <X11/Xlib.h>
#include "command/CIdleFrames.h"
#include "command/ICommand.h"
#include "command/ICommandStack.h"
#include "data/CDataHub.h"
#include "helpers/CLoopWake.h"
#include "helpers/PlatformHelpers.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "messages/IMessage.h"
#include "network/CCommandENetBase.h"
#include "network/CNetworkPacketMessage.h"
#include "scene/CSkyClockAnimator.h"
#include "scene/CVostrelSkyBox.h"
#include "support/TempFolder.h"
#include "support/loadMargin.h"
#include "support/withoutSanitizerReport.h"
#include "threads/IThread.h"

using namespace vostrel;
using command::CIdleFrames;

namespace
{
    // Draws the scene and counts each frame the idle frames let it draw, as the menu does.
    struct Drawer : command::ICommand
    {
        explicit Drawer(irr::IrrlichtDevice* newDevice) : device(newDevice) {}
        void step() override
        {
            CIdleFrames& frames = CIdleFrames::getInstance();
            idle = frames.isIdle();
            if (!frames.drawThisFrame())
                return;
            irr::video::IVideoDriver* driver = device->getVideoDriver();
            driver->beginScene(true, true, irr::video::SColor(255, 40, 60, 90));
            device->getSceneManager()->drawAll();
            driver->endScene();
            frames.countDrawn();
            ++drawn;
        }
        irr::IrrlichtDevice* device;
        int drawn = 0;
        bool idle = false;
    };

    // Runs an action in its step while armed (pushed above the drawer: it steps first).
    struct Action : command::ICommand
    {
        void step() override
        {
            if (action)
                action();
        }
        std::function<void()> action;
    };

    // Wakes the loop after the deadline (times the load margin) unless stopped first, and notes
    // that it had to.
    class Watchdog
    {
    public:
        explicit Watchdog(double quietSeconds)
            : thread([this, deadline = std::chrono::steady_clock::now() + testsupport::loadedDeadline(quietSeconds)] {
                  std::unique_lock<std::mutex> lock(mutex);
                  if (!signal.wait_until(lock, deadline, [this] { return stopped; }))
                  {
                      fired = true;
                      CLoopWake::getInstance().wake();
                  }
              })
        {}
        ~Watchdog() { stop(); }
        void stop()
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stopped = true;
            }
            signal.notify_all();
            if (thread.joinable())
                thread.join();
        }
        std::atomic<bool> fired{false};

    private:
        std::mutex mutex;
        std::condition_variable signal;
        bool stopped = false;
        std::thread thread;
    };

    // A network command's side: what its thread posts reaches it in its step.
    struct PacketCounter : network::CCommandENetBase
    {
        PacketCounter() : CCommandENetBase(nullptr, static_cast<messages::IMessageFactory*>(nullptr)) {}
        void step() override
        {
            while (messages::IMessage* message = inputQueue.popMessage())
            {
                delete message;
                ++received;
            }
        }
        void start(std::unique_ptr<threads::IThread> newThread) { startThread(std::move(newThread)); }
        int received = 0;
    };

    // A network thread that posts one packet a moment after it starts (the loop is asleep by
    // then, or about to be), then waits to be stopped.
    struct LaterPoster : threads::IThread
    {
        ~LaterPoster() override
        {
            stop();
            join();
        }
        void execute() override
        {
            std::unique_ptr<messages::IMessage>(inputQueue.waitForMessageFor(std::chrono::milliseconds(200)));
            if (stopRequested.load())
                return;
            const irr::u8 bytes[] = {1, 2, 3};
            network::CNetworkPacketMessage packet(bytes, sizeof(bytes));
            outputQueue.postMessage(&packet);
            while (!stopRequested.load())
                std::unique_ptr<messages::IMessage>(inputQueue.waitForMessage());
        }
    };

    struct StillWakeTest : ::testing::Test
    {
        std::unique_ptr<testsupport::UserDataFolder> home;
        std::unique_ptr<CMainClass> main;
        irr::IrrlichtDevice* device = nullptr;
        Drawer* drawer = nullptr;
        Action* action = nullptr;
        bool clockStopped = false;

        void SetUp() override
        {
            Display* probe = std::getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
            if (probe == nullptr)
                GTEST_SKIP() << "no X display";
            XCloseDisplay(probe);
            setAppName("Drozzle_Shader");
            setAppFolder("Drozzle");
            setAppSubFolder("Drozzle");
            home.reset(new testsupport::UserDataFolder("drozzle-stillwake"));
            main = std::make_unique<CMainClass>();
            auto* hub = new data::CDataHub(main.get(), irr::video::EDT_OPENGL);
            main->setDataHub(hub);
            hub->drop();
            ASSERT_TRUE(hub->createDevice());
            device = hub->getDevice();
            drawer = new Drawer(device);
            main->getCommandStack()->push(drawer, true);
            drawer->drop();
            action = new Action();
            main->getCommandStack()->push(action, true);
            action->drop();
        }
        void TearDown() override
        {
            if (clockStopped)
                device->getTimer()->start();
            main.reset();
            home.reset();
        }

        Display* display() const
        {
            return static_cast<Display*>(device->getVideoDriver()->getExposedVideoData().OpenGLLinux.X11Display);
        }

        // Sends the event to the window from a connection of another client; the server has handed
        // it on to the program's connection when this returns.
        void sendFromAnotherClient(XEvent event)
        {
            Display* sender = XOpenDisplay(nullptr);
            ASSERT_NE(sender, nullptr);
            const Window window =
                static_cast<Window>(device->getVideoDriver()->getExposedVideoData().OpenGLLinux.X11Window);
            event.xany.window = window;
            XSendEvent(sender, window, False, NoEventMask, &event);
            XSync(sender, False);
            XCloseDisplay(sender);
        }

        // Steps until the screen is still and a still step drew nothing; each step's wait is
        // ended at once by a wake-up sent before it. The clock stays where the test puts it when
        // moveClock is set (it jumps past the idle delay), else it runs and the screen stills
        // after its idle delay.
        void settle(bool moveClock)
        {
            irr::ITimer* timer = device->getTimer();
            // The loop takes the device's clock in its first step (a waking period begins).
            CLoopWake::getInstance().wake();
            ASSERT_TRUE(main->run());
            if (moveClock)
            {
                // The engine's clocks share one stop count: started again at the end.
                timer->stop();
                clockStopped = true;
                timer->setTime(timer->getTime() + 5 * CIdleFrames::IdleDelay);
            }
            // Every event the window has caused so far is on its way to the program.
            XSync(display(), False);
            const auto deadline = std::chrono::steady_clock::now() + testsupport::loadedDeadline(10);
            int quiet = 0;
            while (quiet < 3 && std::chrono::steady_clock::now() < deadline)
            {
                const int drawnBefore = drawer->drawn;
                CLoopWake::getInstance().wake();
                ASSERT_TRUE(main->run());
                quiet = drawer->idle && drawer->drawn == drawnBefore ? quiet + 1 : 0;
            }
            ASSERT_EQ(quiet, 3) << "the screen did not become still";
        }

        // One step of the loop, its wait included, bounded by a watchdog.
        CMainClass::SStillWaits runOnce(bool& watchdogFired, double quietSeconds = 5)
        {
            const CMainClass::SStillWaits before = main->getStillWaits();
            Watchdog watchdog(quietSeconds);
            EXPECT_TRUE(main->run());
            watchdog.stop();
            watchdogFired = watchdog.fired;
            const CMainClass::SStillWaits& after = main->getStillWaits();
            CMainClass::SStillWaits delta;
            delta.waits = after.waits - before.waits;
            delta.timed = after.timed - before.timed;
            delta.xInput = after.xInput - before.xInput;
            delta.woken = after.woken - before.woken;
            delta.interrupted = after.interrupted - before.interrupted;
            return delta;
        }

        // Steps until a wait ends on a wake-up of that kind (at most 10 steps, each under a
        // watchdog). Other programs' windows on the same X server may uncover this one: waits
        // that their X events end may come first. The waits of those steps, summed.
        CMainClass::SStillWaits runUntil(irr::u64 CMainClass::SStillWaits::*kind, bool& watchdogFired)
        {
            CMainClass::SStillWaits sum;
            for (int step = 0; step < 10 && !watchdogFired; ++step)
            {
                const CMainClass::SStillWaits waits = runOnce(watchdogFired);
                sum.waits += waits.waits;
                sum.timed += waits.timed;
                sum.xInput += waits.xInput;
                sum.woken += waits.woken;
                sum.interrupted += waits.interrupted;
                if (waits.*kind != 0 || waits.xInput == 0)
                    break;
            }
            return sum;
        }
    };
}

// A still second: one step, whose wait the end of the second ends; no frame drawn, no other
// wake-up (no time asked for; an X event only where another window uncovered this one).
TEST_F(StillWakeTest, AStillScreenSleepsThroughASecondAndDrawsNothing)
{
    settle(true);
    const int drawnBefore = drawer->drawn;
    const CMainClass::SStillWaits before = main->getStillWaits();
    std::atomic<bool> secondOver{false};
    std::thread endOfSecond([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        secondOver = true;
        CLoopWake::getInstance().wake();
    });
    int steps = 0;
    // Bounded: a loop that does not sleep would otherwise count on for the whole second.
    while (!secondOver && steps < 1000)
    {
        ASSERT_TRUE(main->run());
        ++steps;
    }
    endOfSecond.join();
    const CMainClass::SStillWaits& after = main->getStillWaits();
    // Other programs' windows on the same X server may uncover this one: such a step is an X
    // event's, and it draws the uncovered window once. Nothing else wakes the loop.
    const irr::u64 xInput = after.xInput - before.xInput;
    EXPECT_EQ(static_cast<irr::u64>(steps), 1 + xInput) << "the loop stepped " << steps << " times in a still second";
    EXPECT_LE(static_cast<irr::u64>(drawer->drawn - drawnBefore), xInput) << "a still second drew frames";
    EXPECT_EQ(after.timed - before.timed, 0u) << "woke for a time nobody asked for";
    EXPECT_EQ(after.woken - before.woken, 1u) << "only the end of the second woke it";
}

// A network thread's packet wakes the sleeping loop (the thread sends the wake-up; nobody
// looks), and the command's step receives it.
TEST_F(StillWakeTest, ANetworkThreadsPacketWakesTheLoop)
{
    PacketCounter* counter = new PacketCounter();
    main->getCommandStack()->push(counter, true);
    counter->drop();
    settle(true);
    counter->start(std::make_unique<LaterPoster>());
    bool watchdogFired = false;
    const CMainClass::SStillWaits woke = runUntil(&CMainClass::SStillWaits::woken, watchdogFired);
    EXPECT_FALSE(watchdogFired) << "the packet did not wake the loop";
    EXPECT_EQ(woke.woken, 1u);
    EXPECT_EQ(woke.timed, 0u);
    // The step after the wake-up takes the packet; its own wait is ended at once.
    CLoopWake::getInstance().wake();
    runOnce(watchdogFired);
    EXPECT_EQ(counter->received, 1);
}

// A step that asks to be stepped again at a time is: the wait ends on that time, and the frame
// it asks for then is drawn.
TEST_F(StillWakeTest, AStepsAskedForTimeWakesTheLoop)
{
    settle(true);
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    bool requested = false;
    action->action = [&] {
        if (requested)
            return;
        if (std::chrono::steady_clock::now() >= due)
        {
            CIdleFrames::getInstance().requestFrame();
            requested = true;
        }
        else
            CLoopWake::getInstance().wakeAt(due);
    };
    bool watchdogFired = false;
    const CMainClass::SStillWaits first = runUntil(&CMainClass::SStillWaits::timed, watchdogFired);
    EXPECT_FALSE(watchdogFired) << "the asked-for time did not wake the loop";
    EXPECT_EQ(first.timed, 1u);
    EXPECT_EQ(first.woken, 0u);
    const int drawnBefore = drawer->drawn;
    // The frame is asked for and drawn in the next step; its own wait is ended at once.
    CLoopWake::getInstance().wake();
    const CMainClass::SStillWaits next = runOnce(watchdogFired);
    EXPECT_TRUE(requested);
    EXPECT_GE(drawer->drawn, drawnBefore + 1);
    EXPECT_LE(static_cast<irr::u64>(drawer->drawn - drawnBefore), 1 + next.xInput);
}

// The caret of a focused edit box: the loop wakes when it shows or hides, and each such step
// draws one frame.
TEST_F(StillWakeTest, AFocusedEditBoxsCaretWakesTheLoopOncePerPhase)
{
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    irr::gui::IGUIElement* edit = gui->addEditBox(L"Anna", irr::core::recti(10, 10, 200, 40));
    gui->setFocus(edit);
    CIdleFrames::getInstance().keepAwake();
    // The clock runs: the screen stills after its idle delay, and the caret keeps blinking.
    const auto deadline = std::chrono::steady_clock::now() + testsupport::loadedDeadline(10);
    while (!drawer->idle && std::chrono::steady_clock::now() < deadline)
    {
        CLoopWake::getInstance().wake();
        ASSERT_TRUE(main->run());
    }
    ASSERT_TRUE(drawer->idle);
    bool watchdogFired = false;
    // Three phases of the blink, each a timed wake-up whose next step draws the caret; an X
    // event (another window uncovering this one) may come between them and draw once more.
    const int drawnBefore = drawer->drawn;
    irr::u64 timed = 0, xInput = 0;
    for (int step = 0; step < 20 && timed < 4 && !watchdogFired; ++step)
    {
        const CMainClass::SStillWaits waits = runOnce(watchdogFired);
        timed += waits.timed;
        xInput += waits.xInput;
    }
    EXPECT_FALSE(watchdogFired) << "the caret's next phase did not wake the loop";
    EXPECT_EQ(timed, 4u);
    // The steps after the first three timed wake-ups drew the caret's phases (the fourth's step
    // has not come).
    const irr::u64 drawn = static_cast<irr::u64>(drawer->drawn - drawnBefore);
    EXPECT_GE(drawn, 3u);
    EXPECT_LE(drawn, 4u + xInput) << "one frame a phase";
    edit->remove();
}

// The sky on the screen: its clock is read again when due (the loop's wait ends by then at the
// latest), and new faces from its worker wake the loop, which draws them. A hidden sky asks for
// nothing.
TEST_F(StillWakeTest, TheSkysClockAndItsWorkerWakeTheLoop)
{
    irr::scene::ISceneManager* scene = device->getSceneManager();
    scene->addCameraSceneNode(nullptr, irr::core::vector3df(0, 0, 0), irr::core::vector3df(0, 0, 1));
    auto* sky = new scene::CVostrelSkyBox(scene->getRootSceneNode(), scene, -1, 12.0f, 45.0f, 0.0f, 128);
    sky->drop();
    std::atomic<float> hours{15.0f};
    auto* clock = new scene::CSkyClockAnimator([&hours] { return hours.load(); });
    sky->addAnimator(clock);
    clock->drop();
    settle(true);
    ASSERT_FALSE(CMainClass::skyPending(scene));
    // The clock is read again when the sky would change next, or within the still interval:
    // the wait is bounded by it.
    const int wait = main->stillWaitMilliseconds(device);
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, static_cast<int>(clock->untilVisibleChange(sky)));
    EXPECT_LE(wait, static_cast<int>(scene::CSkyClockAnimator::StillCheckIntervalMs));
    sky->setVisible(false);
    EXPECT_EQ(main->stillWaitMilliseconds(device), -1) << "a hidden sky is not on the screen";
    sky->setVisible(true);

    // The sky moves in a step (as the clock does it): the worker's faces wake the loop.
    bool moved = false;
    action->action = [&] {
        if (!moved)
            sky->setTimeOfDay(19.0f);
        moved = true;
    };
    bool watchdogFired = false;
    const int drawnBefore = drawer->drawn;
    const CMainClass::SStillWaits waits = runUntil(&CMainClass::SStillWaits::woken, watchdogFired);
    EXPECT_FALSE(watchdogFired);
    EXPECT_EQ(waits.woken, 1u) << "the new faces did not wake the loop";
    EXPECT_EQ(waits.timed, 0u);
    // The faces are drawn in the next step; its own wait is ended at once.
    CLoopWake::getInstance().wake();
    runOnce(watchdogFired);
    EXPECT_GE(drawer->drawn, drawnBefore + 1);
    EXPECT_FALSE(CMainClass::skyPending(scene));
}

// Input that a call of the step read into the X library's queue (a reply awaited, as the OpenGL
// driver's and the engine's calls do) is no longer on the connection: the wait sees it in the
// queue and ends at once.
TEST_F(StillWakeTest, InputAlreadyReadIntoTheQueueEndsTheWaitAtOnce)
{
    settle(true);
    bool queued = false;
    action->action = [&] {
        if (queued)
            return;
        XEvent motion = {};
        motion.xmotion.type = MotionNotify;
        motion.xmotion.x = 20;
        motion.xmotion.y = 30;
        motion.xmotion.same_screen = True;
        sendFromAnotherClient(motion);
        // A round trip of the program's connection reads the event into its queue.
        XSync(display(), False);
        queued = XEventsQueued(display(), QueuedAlready) > 0;
    };
    bool watchdogFired = false;
    const CMainClass::SStillWaits waits = runOnce(watchdogFired);
    ASSERT_TRUE(queued);
    EXPECT_FALSE(watchdogFired) << "the loop slept with input in the queue";
    EXPECT_EQ(waits.waits, 1u);
    EXPECT_EQ(waits.xInput, 1u);
}

// A close request that reaches the program while the step that begins the sleep runs (after the
// engine's loop read the connection, before the wait looks at it) is taken by the X event filter
// in the wait's own read of the connection: it leaves no event in the queue, and the device is
// closed. The wait ends at once all the same, and the next step ends the loop.
TEST_F(StillWakeTest, ACloseRequestThatTheWaitReadsEndsTheLoop)
{
    settle(true);
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.message_type = XInternAtom(display(), "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display(), "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    bool sent = false;
    action->action = [&] {
        if (!sent)
            sendFromAnotherClient(message);
        sent = true;
    };
    bool watchdogFired = false;
    const CMainClass::SStillWaits waits = runOnce(watchdogFired);
    ASSERT_TRUE(sent);
    EXPECT_FALSE(watchdogFired) << "the loop slept on with its window asked to close";
    EXPECT_EQ(waits.waits, 1u);
    EXPECT_EQ(waits.timed, 0u);
    EXPECT_FALSE(main->run()) << "the close request did not end the loop";
}

// An end signal that another thread takes (the process's signal may go to any of its threads)
// wakes the sleeping loop, which ends at once. In a child process of its own: the signal's note
// stays for the rest of the process.
TEST_F(StillWakeTest, AnEndSignalToAnotherThreadWakesTheSleepingLoop)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            installEndSignalHandlers();
            settle(true);
            std::thread other([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                pthread_kill(pthread_self(), SIGTERM);
            });
            Watchdog watchdog(5);
            int steps = 0;
            while (main->run() && steps < 1000)
                ++steps;
            other.join();
            watchdog.stop();
            // exit, not _Exit: a sanitizer's report then fails the child's status too.
            std::exit(watchdog.fired ? 3 : (endSignalReceived() ? 0 : 4));
        },
        ::testing::ExitedWithCode(0), testsupport::withoutSanitizerReport());
}
