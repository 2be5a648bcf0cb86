// The game's start-up registers the audio nodes of the scene file it loads with the audio interface.
#include <cstdlib>
#include "PlayFixture.h"
#include "audio/CAudioInterface_None.h"
#include "command/ICommandStack.h"
#include "data/CDataHub.h"
#include "main/initGame.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "support/TempFolder.h"

namespace
{
    // Remembers the nodes whose subtrees it was asked to register.
    class CRegisterRecorder : public vostrel::audio::CAudioInterface_None
    {
    public:
        using CAudioInterface_None::CAudioInterface_None;
        // Each call is appended. children holds only the direct-child count of the most recent
        // node, and 0 for a null node.
        void registerAudioNodes(irr::scene::ISceneNode* node) override
        {
            registered.push_back(node);
            children = node != nullptr ? node->getChildren().size() : 0;
        }
        std::vector<irr::scene::ISceneNode*> registered;
        irr::u32 children = 0;
    };
}

TEST(StartUpAudioNodes, TheLoadedSceneIsRegisteredWithTheAudioInterface)
{
    // Gives the start-up its own user data folder; an empty path means the folder could not be
    // made.
    testsupport::UserDataFolder home("drozzle-startup-audio");
    ASSERT_FALSE(home.path().empty());
    // Set before start-up because the settings file's root element is the application name.
    vostrel::setAppName("Drozzle_Shader");
    {
        vostrel::CMainClass main;
        // Hub, renderer and audio interface are each dropped right after being handed over, yet
        // the test keeps using them while main exists.
        auto* hub = new vostrel::data::CDataHub(&main, irr::video::EDT_NULL);
        main.setDataHub(hub);
        hub->drop();
        // Irrlicht's flags here: case is ignored, folder paths inside the archive are kept.
        ASSERT_TRUE(hub->getFileSystem()->addFileArchive(DROZZLE_ARCHIVE_PATH, true, false));
        auto* renderer = new playtest::FakeRenderer(hub->getSceneManager());
        hub->setSceneRenderer(renderer);
        renderer->drop();
        auto* audio = new CRegisterRecorder(hub->getSceneManager());
        hub->setAudioInterface(audio);
        audio->drop();
        vostrel::initGame(&main);
        // Exactly one registration, and it is for the scene root, so the whole loaded scene is
        // registered at once.
        ASSERT_EQ(audio->registered.size(), 1u);
        EXPECT_EQ(audio->registered[0], hub->getSceneManager()->getRootSceneNode());
        // After the scene file's nodes were loaded.
        EXPECT_GT(audio->children, 0u);
        // Empties the command stack while main and its hub are still alive, before main is
        // destroyed at the closing brace.
        main.getCommandStack()->clear();
    }
}
