/*
 * Builds a main object with a data hub on the null video driver, attaches a log display to the
 * main object's own log list, and checks that lines sent through logMessage show up at the next
 * draw in their level colour, newest at the bottom. A stub font records the text, colour and
 * position of each draw.
 */
#include <cstdlib>
#include <string>
#include <gtest/gtest.h>
#include <irrlicht.h>
#include "StubFont.h"
#include "data/CDataHub.h"
#include "gui/widgets/CGuiLogDisplay.h"
#include "helpers/Log.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "support/TempFolder.h"

// The display attached to the main object's own log list shows what logMessage writes.
TEST(LogDisplayMainObject, ShowsLinesAsTheyAreLogged)
{
    vostrel::setAppName("Drozzle_Shader");
    vostrel::setAppFolder("Drozzle");
    vostrel::setAppSubFolder("Drozzle");
    testsupport::UserDataFolder home("drozzle-logdisplay");
    ASSERT_FALSE(home.path().empty());
    {
        vostrel::CMainClass main;
        vostrel::data::CDataHub* hub = new vostrel::data::CDataHub(&main, irr::video::EDT_NULL);
        main.setDataHub(hub);
        // The main object keeps the hub, as getDataHub below shows, so the local reference from
        // new is dropped.
        hub->drop();
        irr::gui::IGUIEnvironment* env = main.getDataHub()->getGUIEnvironment();
        ASSERT_NE(env, nullptr);
        ASSERT_NE(vostrel::getLogger(), nullptr);
        // Debug level lets the debug lines below reach the list.
        main.getDataHub()->getLogger()->setLogLevel(irr::ELL_DEBUG);
        CStubFont* font = new CStubFont(20);
        env->getSkin()->setFont(font);
        vostrel::gui::CGuiLogDisplay* display =
            new vostrel::gui::CGuiLogDisplay(env, env->getRootGUIElement(), irr::core::rect<irr::s32>(0, 0, 200, 100));
        display->setLogMessages(main.getLogMessages());

        vostrel::logMessage(L"CTest: one", irr::ELL_WARNING);
        font->calls.clear();
        env->drawAll();
        ASSERT_FALSE(font->calls.empty());
        EXPECT_EQ(font->calls.back().text, L"CTest: one");
        EXPECT_EQ(font->calls.back().color, irr::video::SColor(255, 128, 128, 0));

        for (int i = 0; i < 20; ++i)
            vostrel::logMessage((L"CTest: more " + std::to_wstring(i)).c_str(), irr::ELL_DEBUG);
        font->calls.clear();
        env->drawAll();
        // With the 20-pixel stub font, rows are 25 pixels apart, so four rows fit the 100-pixel
        // height: 0, 25, 50 and 75.
        ASSERT_EQ(font->calls.size(), 4u);
        EXPECT_EQ(font->calls.back().text, L"CTest: more 19");
        EXPECT_EQ(font->calls.back().position.UpperLeftCorner.Y, 75);
        EXPECT_TRUE(display->isFollowingTail());

        display->remove();
        display->drop();
        font->drop();
    }
}
