// The program's set-up on a main object whose hub opens a null device: the set-up steps in
// their order, what each leaves in the hub, and the game's start-up on top of them (the GUI
// file's own widget types, the attached log display, the turn indicators' name fields).
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <irrlicht.h>
#include "command/CStackObserverDefault.h"
#include "command/ICommandStack.h"
#include "data/CDataHub.h"
#include "font/CFontManager.h"
#include "main/initGame.h"
#include "gui/factory/CGuiElementFactory.h"
#include "gui/widgets/CGuiLogDisplay.h"
#include "gui/widgets/CGuiRibbonMenu.h"
#include "helpers/ECustomGuiElementType.h"
#include "gui/tree/findElement.h"
#include "l10n/CL10n.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "main/initApplication.h"
#include "audio/IAudioInterface.h"
#include "audio/CAudioNodeFactory.h"
#include "scene/CVostrelSkyboxFactory.h"
#include "support/TempFolder.h"

using namespace vostrel;

namespace
{
    struct InitApplicationTest : ::testing::Test
    {
        std::unique_ptr<testsupport::UserDataFolder> home;
        std::string root;
        std::string savedArchive;
        void SetUp() override
        {
            setAppName("Drozzle_Shader");
            setAppFolder("Drozzle");
            setAppSubFolder("Drozzle");
            savedArchive = getDataArchiveName();
            setDataArchiveName(DROZZLE_ARCHIVE_PATH);
            home.reset(new testsupport::UserDataFolder("drozzle-setup"));
            root = home->dataHome();
            ASSERT_FALSE(root.empty());
            // No sound card is needed: OpenAL's silent back end.
            setenv("ALSOFT_DRIVERS", "null", 1);
        }
        void TearDown() override
        {
            setDataArchiveName(savedArchive);
            unsetenv("ALSOFT_DRIVERS");
            home.reset(); // the folder goes, $XDG_DATA_HOME is as before
        }

        bool logged(CMainClass& main, const std::wstring& part)
        {
            for (const LogLine& line : *main.getLogMessages())
                if (std::get<1>(line).find(part) != std::wstring::npos)
                    return true;
            return false;
        }
    };

    TEST_F(InitApplicationTest, TheSetUpStepsLeaveTheirServicesInTheHubInOrder)
    {
        CMainClass main;
        auto* hub = new data::CDataHub(&main, irr::video::EDT_NULL);
        main.setDataHub(hub);
        hub->drop();
        ASSERT_TRUE(hub->createDevice()); // the window first, as the program opens it
        initApplication(&main);
        irr::gui::IGUIEnvironment* env = hub->getGUIEnvironment();
        ASSERT_NE(env, nullptr);

        // Steps 1 and 5: the hub holds the second font manager, which logs through the device's
        // logger.
        auto* fonts = dynamic_cast<font::CFontManager*>(hub->getFontManager());
        ASSERT_NE(fonts, nullptr);
        fonts->addFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        EXPECT_TRUE(logged(main, L"Information of font \"DejaVu Sans\"")) << "the hub kept the first font manager";

        // Step 2: the localizer with the default language.
        auto* l10n = dynamic_cast<l10n::CL10n*>(hub->getLocalizer());
        ASSERT_NE(l10n, nullptr);
        EXPECT_EQ(l10n->getDefaultLanguage(), L"English");

        // Step 3: the data archive is mounted.
        EXPECT_TRUE(hub->getFileSystem()->existFile("data/dialogs/drozzle.xml"));

        // Step 4: an audio interface.
        EXPECT_NE(hub->getAudioInterface(), nullptr);

        // Step 5: the stack observer on the command stack and the element factory, made with the
        // services of the steps before it.
        auto* observer = dynamic_cast<command::CStackObserverDefault*>(main.getCommandStack()->getObserver());
        EXPECT_NE(observer, nullptr);
        ASSERT_EQ(env->getRegisteredGUIElementFactoryCount(), 2u);
        auto* factory = dynamic_cast<gui::CGuiElementFactory*>(env->getGUIElementFactory(1));
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(factory->getFontManager(), hub->getFontManager());
        EXPECT_EQ(factory->getLocalizer(), hub->getLocalizer());
        // The factory's ribbon localizer sits on that localizer.
        irr::gui::IGUIElement* ribbon = env->addGUIElement("RibbonMenu");
        ASSERT_NE(ribbon, nullptr);
        static_cast<gui::CGuiRibbonMenu*>(ribbon)->addItem(L"Quit", 1);
        l10n->addLanguage(L"German", "data/l10n/german.txt");
        l10n->setLanguage(L"German");
        l10n->localizeElement(env->getRootGUIElement(), true);
        EXPECT_STREQ(static_cast<gui::CGuiRibbonMenu*>(ribbon)->getItemText(1), L"Beenden");
    }

    // What the hub and the engine hold right after one set-up step.
    struct SStepState
    {
        std::string step;
        font::IFontManager* fontManager = nullptr;
        bool localizer = false;
        bool archiveMounted = false;
        // Only asked from the audio step on: asking earlier makes the hub's silent stand-in.
        audio::IAudioInterface* audio = nullptr;
        irr::u32 guiFactories = 0;
        bool stackObserver = false;
        std::vector<std::string> sceneNodeFactories; // the own ones, in registration order
    };

    // The steps run in their fixed order, and each finds what the steps before it set up: the
    // state after every step is exactly the sum of the steps so far (the last one, which removes
    // stale temporary files, sets nothing up).
    TEST_F(InitApplicationTest, TheSetUpStepsRunInTheirOrderEachOnWhatTheEarlierOnesLeft)
    {
        CMainClass main;
        auto* hub = new data::CDataHub(&main, irr::video::EDT_NULL);
        main.setDataHub(hub);
        hub->drop();
        // As the program does: the window first, so a start without a display ends before any
        // step ran. The first font manager therefore has the device's logger.
        ASSERT_TRUE(hub->createDevice());
        std::vector<SStepState> states;
        bool firstManagerLogs = false;
        initApplication(&main, [&](const char* step) {
            SStepState state;
            state.step = step;
            state.fontManager = hub->getFontManager();
            if (states.empty() && state.fontManager != nullptr)
            {
                state.fontManager->addFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
                firstManagerLogs = logged(main, L"Information of font \"DejaVu Sans\"");
            }
            state.localizer = hub->getLocalizer() != nullptr;
            state.archiveMounted = hub->getFileSystem()->existFile("data/dialogs/drozzle.xml");
            if (states.size() >= 3)
                state.audio = hub->getAudioInterface();
            state.guiFactories = hub->getGUIEnvironment()->getRegisteredGUIElementFactoryCount();
            state.stackObserver = main.getCommandStack()->getObserver() != nullptr;
            irr::scene::ISceneManager* scene = hub->getSceneManager();
            for (irr::u32 i = 0; i < scene->getRegisteredSceneNodeFactoryCount(); ++i)
            {
                irr::scene::ISceneNodeFactory* factory = scene->getSceneNodeFactory(i);
                if (dynamic_cast<scene::CAudioNodeFactory*>(factory) != nullptr)
                    state.sceneNodeFactories.push_back("audio");
                else if (dynamic_cast<scene::CVostrelSkyboxFactory*>(factory) != nullptr)
                    state.sceneNodeFactories.push_back("sky");
            }
            states.push_back(state);
        });

        const std::vector<std::string> steps = {"initFontManager", "initLocalization", "initFileSystem",
                                                "initAudio",       "initGui",          "initAudioNodes",
                                                "initSkybox",      "initStaleFiles"};
        ASSERT_EQ(states.size(), steps.size());
        EXPECT_TRUE(firstManagerLogs);
        for (size_t i = 0; i < states.size(); ++i)
        {
            const SStepState& state = states[i];
            const size_t done = i + 1; // steps run so far
            SCOPED_TRACE(state.step);
            EXPECT_EQ(state.step, steps[i]);
            EXPECT_NE(state.fontManager, nullptr);
            EXPECT_EQ(state.localizer, done >= 2);
            EXPECT_EQ(state.archiveMounted, done >= 3);
            // The audio step's interface (the sound one, or a silent one without a sound
            // device) from its step on, not a stand-in made on asking.
            if (done >= 4)
            {
                EXPECT_NE(state.audio, nullptr);
                EXPECT_EQ(state.audio, states.back().audio);
            }
            // The engine's own factory, and ours from the GUI step on.
            EXPECT_EQ(state.guiFactories, done >= 5 ? 2u : 1u);
            EXPECT_EQ(state.stackObserver, done >= 5);
            // The GUI step replaces the first font manager.
            if (i > 0)
            {
                EXPECT_EQ(state.fontManager == states[0].fontManager, done < 5);
            }
            std::vector<std::string> nodeFactories;
            if (done >= 6)
                nodeFactories.push_back("audio");
            if (done >= 7)
                nodeFactories.push_back("sky");
            EXPECT_EQ(state.sceneNodeFactories, nodeFactories);
        }

        // The stack observer keeps the skin font at the smaller of width / 60 and height / 45 (the
        // 4:3 of the GUI's design): a wide window is bound by its height, a tall one by its width.
        auto* observer = dynamic_cast<command::CStackObserverDefault*>(main.getCommandStack()->getObserver());
        ASSERT_NE(observer, nullptr);
        irr::video::IVideoDriver* videoDriver = hub->getVideoDriver();
        const struct
        {
            irr::u32 width, height;
            irr::s32 fontSize;
        } sizes[] = {{2400, 910, 20}, {1800, 2600, 30}};
        for (const auto& size : sizes)
        {
            // The window's size as the driver sees it after a resize.
            videoDriver->OnResize(irr::core::dimension2du(size.width, size.height));
            observer->update();
            EXPECT_EQ(observer->getFontSize(), size.fontSize) << size.width << " x " << size.height;
        }
    }

    TEST_F(InitApplicationTest, TheGameStartsOnTheOwnWidgetsWithTheLogDisplayAttached)
    {
        CMainClass main;
        auto* hub = new data::CDataHub(&main, irr::video::EDT_NULL);
        main.setDataHub(hub);
        hub->drop();
        ASSERT_TRUE(hub->createDevice());
        initApplication(&main);
        l10n::IL10n* first = hub->getLocalizer();
        initGame(&main);
        irr::gui::IGUIEnvironment* env = hub->getGUIEnvironment();
        irr::gui::IGUIElement* rootElement = env->getRootGUIElement();
        EXPECT_FALSE(logged(main, L"unknown type"));

        irr::gui::IGUIElement* log =
            gui::findElement(rootElement, "LogDisplay", -1, gui::toEngineType(gui::ECGET_LOG_DISPLAY));
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(static_cast<gui::CGuiLogDisplay*>(log)->getLogMessages(), main.getLogMessages());
        EXPECT_TRUE(log->isVisible());
        for (const char* indicator : {"DropPlayer1", "DropPlayer2"})
        {
            irr::gui::IGUIElement* tab = gui::findElement(rootElement, indicator, -1, irr::gui::EGUIET_TAB);
            ASSERT_NE(tab, nullptr) << indicator;
            EXPECT_NE(gui::findElement(tab, "DropName", -1, gui::toEngineType(gui::ECGET_STATIC_TEXT)), nullptr)
                << indicator;
        }
        EXPECT_EQ(gui::findElement(rootElement, "ButtonStartGame", -1, gui::AnyGuiElementType)->getType(),
                  gui::toEngineType(gui::ECGET_BUTTON));

        // The game replaced the first localizer; the factory follows the hub's.
        auto* factory = dynamic_cast<gui::CGuiElementFactory*>(env->getGUIElementFactory(1));
        ASSERT_NE(factory, nullptr);
        EXPECT_NE(hub->getLocalizer(), first);
        EXPECT_EQ(factory->getLocalizer(), hub->getLocalizer());
    }
}
