#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <irrlicht.h>
#include "command/CIdleFrames.h"
#include "command/ICommand.h"
#include "command/ICommandStack.h"
#include "data/CDataHub.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "render/CSceneRenderer_default.h"
#include "support/TempFolder.h"

using vostrel::CMainClass;

namespace
{
    struct Hook : vostrel::command::ICommand
    {
        bool wantsEvents() override { return true; }
        bool OnEvent(const irr::SEvent& event) override
        {
            ++seen;
            return event.EventType == irr::EET_USER_EVENT && consumeUser;
        }
        ~Hook() override
        {
            if (onDestroy)
                onDestroy();
        }
        int seen = 0;
        bool consumeUser = false;
        std::function<void()> onDestroy;
    };

    // Records, frame by frame, whether the idle frames draw it and whether they are idle, and
    // counts the drawn frames as a drawing element does. With a log list it also marks the
    // list's lines as shown in a drawn frame, as a log display on the screen does.
    struct FrameRecorder : Hook
    {
        void step() override
        {
            vostrel::command::CIdleFrames& frames = vostrel::command::CIdleFrames::getInstance();
            drawn.push_back(frames.drawThisFrame());
            idle.push_back(frames.isIdle());
            if (frames.drawThisFrame() && display && list != nullptr)
                list->noteShown();
            if (frames.drawThisFrame())
                frames.countDrawn();
        }
        std::vector<bool> drawn;
        std::vector<bool> idle;
        vostrel::LogList* list = nullptr;
        bool display = true;
    };

    // A main object whose hub opens a null device in a temporary per-user folder.
    struct MainFixture : ::testing::Test
    {
        std::string root;
        void SetUp() override
        {
            vostrel::setAppName("Drozzle_Shader");
            vostrel::setAppFolder("Drozzle");
            vostrel::setAppSubFolder("Drozzle");
            home.reset(new testsupport::UserDataFolder("drozzle-main"));
            root = home->path();
            ASSERT_FALSE(root.empty());
        }
        void TearDown() override { home.reset(); }
        std::unique_ptr<testsupport::UserDataFolder> home;
        static void attachNullHub(CMainClass& main)
        {
            vostrel::data::CDataHub* hub = new vostrel::data::CDataHub(&main, irr::video::EDT_NULL);
            main.setDataHub(hub);
            hub->drop();
        }
    };

    irr::SEvent logEvent(const char* text, irr::ELOG_LEVEL level)
    {
        irr::SEvent event;
        event.EventType = irr::EET_LOG_TEXT_EVENT;
        event.LogEvent.Text = text;
        event.LogEvent.Level = level;
        return event;
    }
}

TEST_F(MainFixture, KeepsLogLinesAndPassesEveryEventToTheStack)
{
    CMainClass main;
    Hook* hook = new Hook();
    main.getCommandStack()->push(hook, true);
    hook->drop();

    // The engine's log text is UTF-8: every character is kept, a stray byte becomes U+FFFD.
    EXPECT_FALSE(main.OnEvent(logEvent("first J\xC3\xBCrgen \xE6\x9D\x8E \xe4", irr::ELL_WARNING)));
    irr::SEvent user;
    user.EventType = irr::EET_USER_EVENT;
    user.UserEvent.UserData1 = 1;
    user.UserEvent.UserData2 = 2;
    hook->consumeUser = true;
    EXPECT_TRUE(main.OnEvent(user));
    EXPECT_EQ(hook->seen, 2);

    const vostrel::LogList& lines = *main.getLogMessages();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::get<0>(lines[0]), irr::ELL_WARNING);
    EXPECT_EQ(std::get<1>(lines[0]), std::wstring(L"first J\u00FCrgen \u674E \xFFFD"));
}

TEST_F(MainFixture, LinesFromTheEngineLoggerReachTheListOnlyOnceTheDeviceExists)
{
    CMainClass main;
    vostrel::logMessage(L"CMainClassTest: before the device", irr::ELL_INFORMATION);
    EXPECT_TRUE(main.getLogMessages()->empty());
    attachNullHub(main);
    const std::size_t before = main.getLogMessages()->size();
    vostrel::logMessage(L"CMainClassTest: after the device", irr::ELL_ERROR);
    ASSERT_EQ(main.getLogMessages()->size(), before + 1);
    EXPECT_EQ(std::get<0>(main.getLogMessages()->back()), irr::ELL_ERROR);
    EXPECT_EQ(std::get<1>(main.getLogMessages()->back()), std::wstring(L"CMainClassTest: after the device"));
}

TEST_F(MainFixture, RunEndsWithoutAHubOnAnEmptyStackAndOnAClosedDevice)
{
    CMainClass noHub;
    EXPECT_FALSE(noHub.run());

    CMainClass main;
    attachNullHub(main);
    EXPECT_FALSE(main.run()); // empty stack
    Hook* hook = new Hook();
    main.getCommandStack()->push(hook, true);
    hook->drop();
    EXPECT_TRUE(main.run());
    main.getCommandStack()->clear();
    EXPECT_FALSE(main.run());

    CMainClass closed;
    attachNullHub(closed);
    Hook* other = new Hook();
    closed.getCommandStack()->push(other, true);
    other->drop();
    EXPECT_TRUE(closed.run());
    closed.getDataHub()->getDevice()->closeDevice();
    EXPECT_FALSE(closed.run());
}

namespace
{
    // A renderer whose preparation never ends; counts its steps.
    struct PreparingRenderer : vostrel::render::CSceneRenderer_default
    {
        using CSceneRenderer_default::CSceneRenderer_default;
        bool prepare() override
        {
            ++steps;
            return true;
        }
        int steps = 0;
    };
}

// The step in which the last command goes ("Quit" clears the stack) ends the program as a close
// does: the rest of the step (a step of the renderer's preparation, which takes a second on a
// busy machine) is not done.
TEST_F(MainFixture, TheStepThatEmptiesTheStackEndsWithoutFurtherWork)
{
    CMainClass main;
    attachNullHub(main);
    vostrel::data::IDataHub* hub = main.getDataHub();
    auto* renderer = new PreparingRenderer(hub->getSceneManager());
    hub->setSceneRenderer(renderer);
    renderer->drop();
    auto* recorder = new FrameRecorder();
    main.getCommandStack()->push(recorder, true);
    recorder->drop();
    // The first frame, then a step of the preparation in each step after it.
    ASSERT_TRUE(main.run());
    ASSERT_TRUE(main.run());
    const int steps = renderer->steps;
    ASSERT_GE(steps, 1);

    main.getCommandStack()->clear();
    EXPECT_FALSE(main.run());
    EXPECT_EQ(renderer->steps, steps) << "a preparation step after the last command went";
}

namespace
{
    // Keeps the input events it is offered, in their order.
    struct InputRecorder : FrameRecorder
    {
        bool OnEvent(const irr::SEvent& event) override
        {
            if (event.EventType == irr::EET_MOUSE_INPUT_EVENT || event.EventType == irr::EET_KEY_INPUT_EVENT)
                events.push_back(event);
            return false;
        }
        std::vector<irr::SEvent> events;
    };
}

// Input that comes before the steps after the first frame ran waits for them, in its order; a run
// of pointer moves is kept as its last one, so that a long first frame keeps few events.
TEST_F(MainFixture, InputBeforeTheStepsAfterTheFirstFrameWaitsForThemInOrder)
{
    CMainClass main;
    attachNullHub(main);
    auto* recorder = new InputRecorder();
    main.getCommandStack()->push(recorder, true);
    recorder->drop();
    std::size_t seenByTheStep = 99;
    main.addStepAfterFirstFrame("record", [&] { seenByTheStep = recorder->events.size(); });

    irr::SEvent move{};
    move.EventType = irr::EET_MOUSE_INPUT_EVENT;
    move.MouseInput.Event = irr::EMIE_MOUSE_MOVED;
    irr::SEvent key{};
    key.EventType = irr::EET_KEY_INPUT_EVENT;
    key.KeyInput.Key = irr::KEY_KEY_A;
    key.KeyInput.Char = L'a';
    key.KeyInput.PressedDown = true;
    for (int x = 0; x < 1000; ++x)
    {
        move.MouseInput.X = x;
        main.OnEvent(move);
    }
    main.OnEvent(key);
    move.MouseInput.X = 5;
    main.OnEvent(move);
    EXPECT_EQ(main.getHeldInputCount(), 3u);

    // The first frame, then the step after it.
    for (int step = 0; step < 3 && seenByTheStep == 99; ++step)
        ASSERT_TRUE(main.run());
    EXPECT_EQ(seenByTheStep, 0u);
    ASSERT_EQ(recorder->events.size(), 3u);
    EXPECT_EQ(recorder->events[0].MouseInput.X, 999);
    EXPECT_EQ(recorder->events[1].EventType, irr::EET_KEY_INPUT_EVENT);
    EXPECT_EQ(recorder->events[1].KeyInput.Char, L'a');
    EXPECT_EQ(recorder->events[2].MouseInput.X, 5);
    EXPECT_EQ(main.getHeldInputCount(), 0u);
    // From now on, input goes its way at once.
    main.OnEvent(key);
    EXPECT_EQ(recorder->events.size(), 4u);
}

TEST_F(MainFixture, CommandDestructorsSeeTheSettingsButTheirLinesNoLongerReachTheList)
{
    bool sawSettings = false;
    std::size_t linesBefore = 0;
    std::size_t linesAfter = 0;
    {
        CMainClass main;
        attachNullHub(main);
        Hook* hook = new Hook();
        hook->onDestroy = [&] {
            irr::io::IAttributes* settings = main.getDataHub()->getSettings();
            sawSettings = settings != nullptr && settings->existsAttribute("resolution");
            linesBefore = main.getLogMessages()->size();
            vostrel::logMessage(L"CMainClassTest: from a destructor", irr::ELL_INFORMATION);
            linesAfter = main.getLogMessages()->size();
        };
        main.getCommandStack()->push(hook, true);
        hook->drop();
    }
    EXPECT_TRUE(sawSettings);
    EXPECT_EQ(linesAfter, linesBefore);
    EXPECT_EQ(vostrel::getLogger(), nullptr);
}

TEST_F(MainFixture, SettingTheHeldHubAgainKeepsIt)
{
    CMainClass main;
    attachNullHub(main);
    vostrel::data::IDataHub* hub = main.getDataHub();
    EXPECT_EQ(hub->getReferenceCount(), 1);
    EXPECT_EQ(main.setDataHub(hub), hub);
    EXPECT_EQ(hub->getReferenceCount(), 1);
    EXPECT_NE(hub->getDevice(), nullptr);
}

// The main object keeps the newest lines only (so a flood of log lines cannot take memory
// without bound), and a line that repeats the one before is counted, not kept or printed again:
// the kept line says how often it came, and the console gets the count once another line comes.
TEST_F(MainFixture, KeepsTheNewestLinesAndCountsRepeats)
{
    CMainClass main;
    attachNullHub(main);
    const vostrel::LogList& lines = *main.getLogMessages();
    const std::size_t capacity = lines.getCapacity();
    ASSERT_GE(capacity, 1000u);
    for (std::size_t i = 0; i < capacity + 500; ++i)
        vostrel::logMessage((L"CMainClassTest: line " + std::to_wstring(i)).c_str(), irr::ELL_INFORMATION);
    ASSERT_EQ(lines.size(), capacity);
    EXPECT_EQ(std::get<1>(lines.back()), L"CMainClassTest: line " + std::to_wstring(capacity + 499));
    EXPECT_EQ(std::get<1>(lines.front()), L"CMainClassTest: line 500");

    testing::internal::CaptureStdout();
    for (int i = 0; i < 1000; ++i)
        vostrel::logMessage(L"CMainClassTest: the same again", irr::ELL_WARNING);
    vostrel::logMessage(L"CMainClassTest: something else", irr::ELL_WARNING);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines.size(), capacity);
    EXPECT_EQ(std::get<1>(lines[lines.size() - 2]), L"CMainClassTest: the same again (repeated 999 times)");
    EXPECT_EQ(std::get<1>(lines.back()), L"CMainClassTest: something else");
    std::size_t printedSame = 0;
    for (std::size_t at = printed.find("the same again"); at != std::string::npos;
         at = printed.find("the same again", at + 1))
        ++printedSame;
    EXPECT_EQ(printedSame, 1u) << printed.substr(0, 400);
    EXPECT_NE(printed.find("(the line before was repeated 999 times)"), std::string::npos) << printed.substr(0, 400);

    // A line that differs only in its level is a new line.
    vostrel::logMessage(L"CMainClassTest: something else", irr::ELL_ERROR);
    EXPECT_EQ(std::get<0>(lines.back()), irr::ELL_ERROR);
    EXPECT_EQ(std::get<1>(lines.back()), L"CMainClassTest: something else");
}

// After a resize the 3D view keeps its proportions: the active camera takes the window's aspect.
TEST_F(MainFixture, TheCameraFollowsTheWindowsAspectRatio)
{
    CMainClass main;
    attachNullHub(main);
    Hook* hook = new Hook();
    main.getCommandStack()->push(hook, true);
    hook->drop();
    irr::IrrlichtDevice* device = main.getDataHub()->getDevice();
    irr::scene::ICameraSceneNode* camera = device->getSceneManager()->addCameraSceneNode();
    camera->setAspectRatio(4.0f / 3.0f);
    device->getVideoDriver()->OnResize(irr::core::dimension2du(1000, 500));
    EXPECT_TRUE(main.run());
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 2.0f);
    device->getVideoDriver()->OnResize(irr::core::dimension2du(600, 800));
    EXPECT_TRUE(main.run());
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 0.75f);
}

// The loop wires the idle frames to the device's clock: after a still stretch its frames are
// idle, and input or a resize has the very next frame drawn at the full rate again. The device's
// clock is moved on by hand; how many idle frames are drawn is the idle frames' own test.
TEST_F(MainFixture, StillFramesGoIdleAndInputOrAResizeWakesThem)
{
    using vostrel::command::CIdleFrames;
    struct Drawer : Hook
    {
        void step() override
        {
            drawn.push_back(CIdleFrames::getInstance().drawThisFrame());
            idle.push_back(CIdleFrames::getInstance().isIdle());
        }
        std::vector<bool> drawn;
        std::vector<bool> idle;
    };
    {
        CMainClass main;
        attachNullHub(main);
        Drawer* drawer = new Drawer();
        main.getCommandStack()->push(drawer, true);
        drawer->drop();
        irr::IrrlichtDevice* device = main.getDataHub()->getDevice();
        irr::ITimer* timer = device->getTimer();
        ASSERT_TRUE(main.run());
        EXPECT_EQ(CIdleFrames::getInstance().getTimer(), timer);
        EXPECT_TRUE(drawer->drawn.back());
        EXPECT_FALSE(drawer->idle.back());

        struct SWake
        {
            const char* name;
            std::function<void()> wake;
        };
        const SWake wakes[] = {
            {"mouse move",
             [&] {
                 irr::SEvent move;
                 move.EventType = irr::EET_MOUSE_INPUT_EVENT;
                 move.MouseInput.Event = irr::EMIE_MOUSE_MOVED;
                 move.MouseInput.X = 10;
                 move.MouseInput.Y = 20;
                 move.MouseInput.Wheel = 0;
                 move.MouseInput.ButtonStates = 0;
                 move.MouseInput.Shift = move.MouseInput.Control = false;
                 main.OnEvent(move);
             }},
            {"resize", [&] { device->getVideoDriver()->OnResize(irr::core::dimension2du(800, 600)); }},
        };
        for (const SWake& w : wakes)
        {
            SCOPED_TRACE(w.name);
            timer->setTime(timer->getTime() + 5 * CIdleFrames::IdleDelay);
            ASSERT_TRUE(main.run());
            ASSERT_TRUE(main.run());
            EXPECT_TRUE(drawer->idle.back()) << "nothing moved for five seconds";
            w.wake();
            ASSERT_TRUE(main.run());
            EXPECT_TRUE(drawer->drawn.back());
            EXPECT_FALSE(drawer->idle.back());
        }
    }
    EXPECT_EQ(CIdleFrames::getInstance().getTimer(), nullptr) << "the device's clock goes with the main object";
}

// A still screen draws one frame for a new line of a shown log display, and none for a line
// that no display shows; the frame ends no still stretch.
TEST_F(MainFixture, ANewLogLineOfAShownDisplayDrawsOneStillFrame)
{
    using vostrel::command::CIdleFrames;
    CMainClass main;
    attachNullHub(main);
    FrameRecorder* drawer = new FrameRecorder();
    drawer->list = main.getLogMessages();
    main.getCommandStack()->push(drawer, true);
    drawer->drop();
    irr::ITimer* timer = main.getDataHub()->getDevice()->getTimer();
    struct SCase
    {
        const char* name;
        bool display;
        bool drawn;
    };
    for (const SCase& c : {SCase{"a shown display", true, true}, SCase{"no display", false, false}})
    {
        SCOPED_TRACE(c.name);
        drawer->display = c.display;
        // A drawn frame with the display (or without it) on the screen.
        CIdleFrames::getInstance().keepAwake();
        ASSERT_TRUE(main.run());
        ASSERT_TRUE(drawer->drawn.back());
        timer->setTime(timer->getTime() + 5 * CIdleFrames::IdleDelay);
        // Into the still stretch; the "still" line itself is one more line of the log.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(main.run());
        ASSERT_TRUE(drawer->idle.back());
        ASSERT_FALSE(drawer->drawn.back());
        vostrel::logMessage(L"a line for the log display", irr::ELL_INFORMATION);
        ASSERT_TRUE(main.run());
        EXPECT_EQ(drawer->drawn.back(), c.drawn);
        EXPECT_TRUE(drawer->idle.back()) << "one frame, no waking period";
        ASSERT_TRUE(main.run());
        EXPECT_FALSE(drawer->drawn.back()) << "the line is drawn once";
    }
}

// The frame loop's own lines, a developer's: the frame pacing's (the count of drawn frames at
// each change between moving and still) and the time of a slow frame ("a frame took N ms", which
// on a slow machine comes with every frame). At the log's normal level the log list that the
// on-screen log draws holds none of them through a start, a still stretch, a wake and another
// still stretch, each moving stretch with a slow frame; a logger at the debug level
// (DROZZLE_LOG_LEVEL=debug) gets them.
TEST_F(MainFixture, TheFramePacingLinesAreDebugLines)
{
    using vostrel::command::CIdleFrames;
    // A frame recorder whose step, when asked, takes longer than a frame that is said in the log.
    struct SlowFrameRecorder : FrameRecorder
    {
        void step() override
        {
            FrameRecorder::step();
            if (slow)
                std::this_thread::sleep_for(std::chrono::milliseconds(CMainClass::SlowFrameMilliseconds + 50));
            slow = false;
        }
        bool slow = false;
    };
    CMainClass main;
    attachNullHub(main);
    SlowFrameRecorder* drawer = new SlowFrameRecorder();
    main.getCommandStack()->push(drawer, true);
    drawer->drop();
    irr::IrrlichtDevice* device = main.getDataHub()->getDevice();
    irr::ITimer* timer = device->getTimer();
    struct SLine
    {
        const wchar_t* start;
        // How many of them one moving and still stretch makes at the debug level; at least that
        // many unless exact.
        std::size_t atDebug;
        bool exact;
    };
    const SLine lines[] = {
        {L"CMainClass: moving, frames drawn: ", 1, true},
        {L"CMainClass: still, frames drawn: ", 1, true},
        // Another frame of a loaded machine may take as long.
        {L"CMainClass: a frame took ", 1, false},
    };
    auto linesStarting = [&main](const wchar_t* start) {
        std::size_t found = 0;
        for (const auto& line : *main.getLogMessages())
            found += std::get<1>(line).find(start) == 0;
        return found;
    };
    // Moving (its first frame slow), still, moving again (a wake), still again.
    auto moveAndRest = [&]() {
        CIdleFrames::getInstance().keepAwake();
        drawer->slow = true;
        ASSERT_TRUE(main.run());
        ASSERT_FALSE(drawer->idle.back());
        ASSERT_TRUE(drawer->drawn.back());
        timer->setTime(timer->getTime() + 5 * CIdleFrames::IdleDelay);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(main.run());
        ASSERT_TRUE(drawer->idle.back());
    };
    moveAndRest();
    moveAndRest();
    for (const SLine& line : lines)
        EXPECT_EQ(linesStarting(line.start), 0u) << vostrel::toNarrowString(line.start);
    device->getLogger()->setLogLevel(irr::ELL_DEBUG);
    moveAndRest();
    for (const SLine& line : lines)
    {
        SCOPED_TRACE(vostrel::toNarrowString(line.start) + "at the debug level");
        if (line.exact)
            EXPECT_EQ(linesStarting(line.start), line.atDebug);
        else
            EXPECT_GE(linesStarting(line.start), line.atDebug);
    }
}

// On a still screen the caret of a focused edit box still blinks: one frame in each of its
// phases, none while the phase lasts, and none at all when something else has the focus.
TEST_F(MainFixture, AFocusedEditBoxDrawsItsCaretBlinkOnAStillScreen)
{
    using vostrel::command::CIdleFrames;
    CMainClass main;
    attachNullHub(main);
    FrameRecorder* drawer = new FrameRecorder();
    main.getCommandStack()->push(drawer, true);
    drawer->drop();
    irr::IrrlichtDevice* device = main.getDataHub()->getDevice();
    irr::ITimer* timer = device->getTimer();
    // The clock moves only when the test moves it: a phase ends where the test says.
    timer->stop();
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    irr::gui::IGUIElement* edit = gui->addEditBox(L"Anna", irr::core::recti(10, 10, 200, 40));
    irr::gui::IGUIElement* button = gui->addButton(irr::core::recti(10, 50, 200, 80), nullptr, -1, L"Start");
    // A panel that is hidden keeps the focus of its field (the menu's, during a game).
    irr::gui::IGUIElement* panel = gui->addStaticText(L"", irr::core::recti(10, 90, 300, 200));
    irr::gui::IGUIElement* hiddenEdit = gui->addEditBox(L"Berta", irr::core::recti(10, 10, 200, 40), true, panel);
    panel->setVisible(false);
    struct SCase
    {
        const char* name;
        irr::gui::IGUIElement* focus;
        bool blinks;
    };
    for (const SCase& c :
         {SCase{"an edit box has the focus", edit, true}, SCase{"a button has the focus", button, false},
          SCase{"an edit box of a hidden panel has the focus", hiddenEdit, false}})
    {
        SCOPED_TRACE(c.name);
        gui->setFocus(c.focus);
        ASSERT_EQ(gui->getFocus(), c.focus);
        // A still screen's loop sleeps until the caret's next phase, and only for a shown caret.
        EXPECT_EQ(CMainClass::caretChangeIn(device) >= 0, c.blinks);
        CIdleFrames::getInstance().keepAwake();
        ASSERT_TRUE(main.run());
        timer->setTime(timer->getTime() + 5 * CIdleFrames::IdleDelay);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(main.run());
        ASSERT_TRUE(drawer->idle.back());
        ASSERT_FALSE(drawer->drawn.back());
        for (int phase = 0; phase < 3; ++phase)
        {
            timer->setTime(timer->getTime() + CMainClass::CaretBlinkMilliseconds);
            ASSERT_TRUE(main.run());
            EXPECT_EQ(drawer->drawn.back(), c.blinks) << "phase " << phase;
            EXPECT_TRUE(drawer->idle.back()) << "one frame, no waking period";
            ASSERT_TRUE(main.run());
            EXPECT_FALSE(drawer->drawn.back()) << "one frame a phase";
        }
    }
    edit->remove();
    button->remove();
    panel->remove();
    timer->start();
}
