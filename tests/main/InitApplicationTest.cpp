// The program's set-up on a main object whose hub opens a null device: the set-up steps in
// their order, what each leaves in the hub, and the game's start-up on top of them (the GUI
// file's own widget types, the attached log display, the turn indicators' name fields).
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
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
        initApplication(&main);
        irr::gui::IGUIEnvironment* env = hub->getGUIEnvironment();
        ASSERT_NE(env, nullptr);

        // Steps 1 and 5: the hub holds the second font manager, the one with the device's logger
        // (the first one, made before the device, has none and logs nothing).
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

    TEST_F(InitApplicationTest, TheGameStartsOnTheOwnWidgetsWithTheLogDisplayAttached)
    {
        CMainClass main;
        auto* hub = new data::CDataHub(&main, irr::video::EDT_NULL);
        main.setDataHub(hub);
        hub->drop();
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
