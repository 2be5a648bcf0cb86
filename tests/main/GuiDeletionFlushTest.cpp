/*
 * Checks that the GUI deletion queue is emptied by a frame of the main loop and again when the
 * main object is destroyed. A main object on a null device gets a command on its stack, a tab is
 * queued and one frame removes it; a second tab is queued and left for the end of the block.
 */
#include <gtest/gtest.h>
#include <string>
#include <irrlicht.h>
#include "command/ICommand.h"
#include "command/ICommandStack.h"
#include "data/CDataHub.h"
#include "gui/tree/CGuiDeletionQueue.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "support/TempFolder.h"

namespace
{
    // A command with no behaviour of its own, pushed only so the command stack is not empty while
    // the frame runs.
    struct SStayingCommand : vostrel::command::ICommand
    {};

    // Every frame of the main loop, and the shutdown, empty the GUI deletion queue.
    TEST(GuiDeletionFlushTest, TheMainLoopAndTheShutdownFlushTheQueue)
    {
        testsupport::UserDataFolder home("drozzle-flush");
        ASSERT_FALSE(home.path().empty());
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
            // Queuing does not remove the tab: it stays the root's only child until a frame runs.
            vostrel::gui::addToDeletionQueue(tab);
            EXPECT_EQ(env->getRootGUIElement()->getChildren().size(), 1u);
            EXPECT_TRUE(main.run());
            EXPECT_TRUE(env->getRootGUIElement()->getChildren().empty());
            EXPECT_EQ(vostrel::gui::CGuiDeletionQueue::getInstance().size(), 0u);

            // Left in the queue on purpose, so only the main object's destruction at the closing
            // brace can empty it.
            vostrel::gui::addToDeletionQueue(env->addTab(irr::core::rect<irr::s32>(0, 0, 10, 10)));
        }
        EXPECT_EQ(vostrel::gui::CGuiDeletionQueue::getInstance().size(), 0u);
    }
}
