#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <irrlicht.h>
#include "command/CStackObserverDefault.h"
#include "command/ICommandStack.h"
#include "data/CDataHub.h"
#include "font/CFontManager.h"
#include "font/CGUITTFont.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "main/initApplication.h"
#include "support/TempFolder.h"

namespace
{
    // The real set-up on a main object whose hub opens a null device.
    struct FontSetupTest : ::testing::Test
    {
        std::unique_ptr<testsupport::UserDataFolder> home;
        std::string root;
        void SetUp() override
        {
            vostrel::setAppName("Drozzle_Shader");
            vostrel::setAppFolder("Drozzle");
            vostrel::setAppSubFolder("Drozzle");
            home.reset(new testsupport::UserDataFolder("drozzle-fontsetup"));
            root = home->dataHome();
            ASSERT_FALSE(root.empty());
        }
        void TearDown() override
        {
            home.reset(); // the folder goes, $XDG_DATA_HOME is as before
        }
    };

    TEST_F(FontSetupTest, InitApplicationGivesTheSkinATrueTypeFontSizedToTheWindow)
    {
        vostrel::CMainClass main;
        vostrel::data::CDataHub* hub = new vostrel::data::CDataHub(&main, irr::video::EDT_NULL);
        main.setDataHub(hub);
        hub->drop();
        ASSERT_TRUE(hub->createDevice()); // the window first, as the program opens it
        vostrel::initApplication(&main);

        // The GUI step's manager, which replaced the first one: it knows the system fonts.
        auto* manager = dynamic_cast<vostrel::font::CFontManager*>(hub->getFontManager());
        ASSERT_NE(manager, nullptr);
        EXPECT_NE(manager->findSystemFontFile("DejaVu Sans Mono|Book"), "");

        auto* observer = dynamic_cast<vostrel::command::CStackObserverDefault*>(main.getCommandStack()->getObserver());
        ASSERT_NE(observer, nullptr);

        irr::gui::IGUIEnvironment* env = hub->getGUIEnvironment();
        ASSERT_NE(env, nullptr);
        ASSERT_EQ(env->getSkin()->getFont()->getType(), irr::gui::EGFT_BITMAP);
        main.run();
        irr::gui::IGUIFont* font = env->getSkin()->getFont();
        ASSERT_EQ(font->getType(), irr::gui::EGFT_CUSTOM) << "the frame's observer step set a TrueType skin font";
        const irr::core::dimension2du screen = hub->getVideoDriver()->getScreenSize();
        const irr::s32 windowSize =
            std::min(static_cast<irr::s32>(screen.Width) / 60, static_cast<irr::s32>(screen.Height) / 45);
        // The skin font is never smaller than the readable minimum; the base size follows the window.
        const irr::s32 expected = std::max(windowSize, vostrel::font::MinimumReadableFontSize);
        EXPECT_EQ(observer->getFontSize(), expected);
        EXPECT_EQ(static_cast<irr::gui::CGUITTFont*>(font)->getSize(), static_cast<irr::u32>(expected));
        EXPECT_EQ(manager->getDefaultSize(), windowSize * 95 / 100);
        EXPECT_STREQ(static_cast<irr::gui::CGUITTFont*>(font)->getFileName().c_str(),
                     manager->findSystemFontFile("DejaVu Sans Mono|Book").c_str());
    }
}
