// Input that comes before the steps after the first frame ran: the real program (its window,
// OpenGL on $DISPLAY, every set-up step and the game's start-up) gets a click on "Start Game"
// before its first loop step, as when a player clicks while the window is still blank. The click
// waits for those steps (the shadow renderer and the game's set-up of it) and then starts the
// game, which the renderer made then draws.
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <irrlicht.h>
#include "data/CDataHub.h"
#include "game/GameElementNames.h"
#include "gui/tree/findElement.h"
#include "helpers/ECustomGuiElementType.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "main/initApplication.h"
#include "main/initGame.h"
#include "render/ISceneRenderer.h"
#include "support/TempFolder.h"
#include "support/loadMargin.h"

using namespace vostrel;

namespace
{
    struct EarlyInputTest : ::testing::Test
    {
        std::unique_ptr<testsupport::UserDataFolder> home;
        std::string savedArchive;

        void SetUp() override
        {
            if (std::getenv("DISPLAY") == nullptr)
                GTEST_SKIP() << "no X display";
            setAppName("Drozzle_Shader");
            setAppFolder("Drozzle");
            setAppSubFolder("Drozzle");
            savedArchive = getDataArchiveName();
            setDataArchiveName(DROZZLE_ARCHIVE_PATH);
            home.reset(new testsupport::UserDataFolder("drozzle-earlyinput"));
            ASSERT_FALSE(home->dataHome().empty());
            setenv("ALSOFT_DRIVERS", "null", 1);
        }
        void TearDown() override
        {
            if (!home)
                return;
            setDataArchiveName(savedArchive);
            unsetenv("ALSOFT_DRIVERS");
            home.reset();
        }

        // The index of the first log line holding the text; -1 when none does.
        static int lineOf(CMainClass& main, const std::wstring& part)
        {
            int index = 0;
            for (const LogLine& line : *main.getLogMessages())
            {
                if (std::get<1>(line).find(part) != std::wstring::npos)
                    return index;
                ++index;
            }
            return -1;
        }

        static void postMouse(irr::IrrlichtDevice* device, irr::EMOUSE_INPUT_EVENT what,
                              const irr::core::position2di& at)
        {
            irr::SEvent event{};
            event.EventType = irr::EET_MOUSE_INPUT_EVENT;
            event.MouseInput.Event = what;
            event.MouseInput.X = at.X;
            event.MouseInput.Y = at.Y;
            event.MouseInput.ButtonStates = what == irr::EMIE_LMOUSE_PRESSED_DOWN ? irr::EMBSM_LEFT : 0;
            device->postEventFromUser(event);
        }
    };

    TEST_F(EarlyInputTest, AClickOnStartBeforeTheFirstFrameStartsTheGameWithTheRendererMadeAfterIt)
    {
        auto main = std::make_unique<CMainClass>();
        auto* hub = new data::CDataHub(main.get(), irr::video::EDT_OPENGL);
        main->setDataHub(hub);
        hub->drop();
        ASSERT_TRUE(hub->createDevice());
        ASSERT_TRUE(initApplication(main.get()));
        ASSERT_TRUE(initGame(main.get()));
        irr::IrrlichtDevice* device = hub->getDevice();
        irr::gui::IGUIElement* start = gui::findElement(device->getGUIEnvironment()->getRootGUIElement(),
                                                        command::elements::ButtonStartGame, -1, gui::AnyGuiElementType);
        ASSERT_NE(start, nullptr);
        const irr::core::position2di centre = start->getAbsolutePosition().getCenter();

        // Before the first loop step: the pointer over the button, a press and a release.
        postMouse(device, irr::EMIE_MOUSE_MOVED, centre);
        postMouse(device, irr::EMIE_LMOUSE_PRESSED_DOWN, centre);
        postMouse(device, irr::EMIE_LMOUSE_LEFT_UP, centre);
        EXPECT_EQ(main->getHeldInputCount(), 3u);

        // The game begins and its frames are drawn with shadows, by the renderer that the hub
        // holds now (the first frame's default one is gone).
        bool running = true;
        const bool drawn = testsupport::waitUntil(
            [&] {
                running = running && main->run();
                render::ISceneRenderer* renderer = hub->getSceneRenderer();
                return !running || (lineOf(*main, L"Let the game begin") >= 0 && renderer != nullptr &&
                                    renderer->getShadowedFrames() > 0);
            },
            30);
        ASSERT_TRUE(running) << "the loop ended";
        ASSERT_TRUE(drawn) << "no shadowed game frame";
        EXPECT_EQ(main->getHeldInputCount(), 0u);
        const int steps = lineOf(*main, L"CMainClass: after the first frame: setUpGameRenderer");
        const int kept = lineOf(*main, L"CMainClass: 3 input events kept until the steps after the first frame ran");
        const int begun = lineOf(*main, L"Let the game begin");
        EXPECT_GE(steps, 0);
        EXPECT_GT(kept, steps);
        EXPECT_GT(begun, kept);

        // A click once the steps ran goes its way at once.
        postMouse(device, irr::EMIE_MOUSE_MOVED, centre);
        EXPECT_EQ(main->getHeldInputCount(), 0u);
        main.reset();
    }
}
