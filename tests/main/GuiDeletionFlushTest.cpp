#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <irrlicht.h>
#include "command/ICommand.h"
#include "command/ICommandStack.h"
#include "data/CDataHub.h"
#include "gui/CGuiDeletionQueue.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"

namespace
{
    struct SStayingCommand : vostrel::command::ICommand
    {};

    // Every frame of the main loop, and the shutdown, empty the GUI deletion queue.
    TEST(GuiDeletionFlushTest, TheMainLoopAndTheShutdownFlushTheQueue)
    {
        char pattern[] = "/tmp/drozzle-flush-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        setenv("XDG_DATA_HOME", pattern, 1);
        vostrel::setAppName("Drozzle_Shader");
        vostrel::setAppFolder("Drozzle");
        vostrel::setAppSubFolder("Drozzle");
        {
            vostrel::CMainClass main;
            auto* hub = new vostrel::data::CDataHub(&main, irr::video::EDT_NULL);
            main.setDataHub(hub);
            hub->drop();
            irr::gui::IGUIEnvironment* env = main.getDataHub()->getGUIEnvironment();
            ASSERT_NE(env, nullptr);
            auto* stay = new SStayingCommand();
            main.getCommandStack()->push(stay, true);
            stay->drop();

            irr::gui::IGUIElement* tab = env->addTab(irr::core::rect<irr::s32>(0, 0, 10, 10));
            vostrel::gui::addToDeletionQueue(tab);
            EXPECT_EQ(env->getRootGUIElement()->getChildren().size(), 1u);
            EXPECT_TRUE(main.run());
            EXPECT_TRUE(env->getRootGUIElement()->getChildren().empty());
            EXPECT_EQ(vostrel::gui::CGuiDeletionQueue::getInstance().size(), 0u);

            vostrel::gui::addToDeletionQueue(env->addTab(irr::core::rect<irr::s32>(0, 0, 10, 10)));
        }
        EXPECT_EQ(vostrel::gui::CGuiDeletionQueue::getInstance().size(), 0u);
        unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(std::system(("rm -rf '" + std::string(pattern) + "'").c_str()), 0);
    }
}
