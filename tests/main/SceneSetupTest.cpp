// The program's set-up makes scene files able to hold the sky box and the audio nodes, and the
// main loop keeps the positional sounds up to date every frame.
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <irrlicht.h>
#include "audio/CAudioInterface_None.h"
#include "command/ICommand.h"
#include "command/ICommandStack.h"
#include "data/CDataHub.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "main/initApplication.h"
#include "render/ISceneRenderer.h"
#include "scene/sceneNodeTypes.h"
#include "support/TempFolder.h"

namespace
{
    // Remembers the node types it is told to leave alone.
    class CRecordingRenderer : public vostrel::render::ISceneRenderer
    {
    public:
        void addNode(irr::scene::ISceneNode*) override {}
        void removeNode(irr::scene::ISceneNode*) override {}
        void renderShadowMaps() override {}
        void renderScene() override {}
        void clearNodes() override {}
        void initialize() override {}
        std::string getName() override { return "Recording"; }
        void setSceneManager(irr::scene::ISceneManager*) override {}
        void addExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type) override { excluded.push_back(type); }

        std::vector<irr::scene::ESCENE_NODE_TYPE> excluded;
    };

    class CCountingAudio : public vostrel::audio::CAudioInterface_None
    {
    public:
        using CAudioInterface_None::CAudioInterface_None;
        void update() override { ++updates; }
        int updates = 0;
    };

    struct CKeepRunning : vostrel::command::ICommand
    {};

    // Whether a factory registered with the scene manager creates the type (by id and by name).
    bool creates(irr::scene::ISceneManager* smgr, irr::scene::ESCENE_NODE_TYPE type, const std::string& name)
    {
        for (irr::u32 i = 0; i < smgr->getRegisteredSceneNodeFactoryCount(); ++i)
        {
            irr::scene::ISceneNodeFactory* factory = smgr->getSceneNodeFactory(i);
            const char* known = factory->getCreateableSceneNodeTypeName(type);
            if (known != nullptr && name == known)
                return true;
        }
        return false;
    }

    struct SceneSetup : ::testing::Test
    {
        std::unique_ptr<testsupport::UserDataFolder> home;
        std::string root;
        void SetUp() override
        {
            vostrel::setAppName("Drozzle_Shader");
            vostrel::setAppFolder("Drozzle");
            vostrel::setAppSubFolder("Drozzle");
            home.reset(new testsupport::UserDataFolder("drozzle-setup"));
            root = home->dataHome();
            ASSERT_FALSE(root.empty());
            // No sound card is needed: OpenAL's silent back end.
            setenv("ALSOFT_DRIVERS", "null", 0);
            hub = new vostrel::data::CDataHub(&main, irr::video::EDT_NULL);
            main.setDataHub(hub);
            hub->drop();
        }
        void TearDown() override
        {
            home.reset(); // the folder goes, $XDG_DATA_HOME is as before
        }

        vostrel::CMainClass main;
        vostrel::data::CDataHub* hub = nullptr;
    };
}

TEST_F(SceneSetup, SetupRegistersTheNodeFactoriesAndKeepsTheSkyOutOfShadowing)
{
    auto* renderer = new CRecordingRenderer();
    hub->setSceneRenderer(renderer);
    renderer->drop();
    irr::scene::ISceneManager* smgr = hub->getSceneManager();
    ASSERT_NE(smgr, nullptr);
    EXPECT_FALSE(creates(smgr, vostrel::scene::VGSB, "VostrelSkybox"));

    vostrel::initApplication(&main);

    EXPECT_TRUE(creates(smgr, vostrel::scene::VGSB, "VostrelSkybox"));
    EXPECT_TRUE(creates(smgr, vostrel::scene::AUDI, "AudioNode"));
    EXPECT_TRUE(creates(smgr, vostrel::scene::PHAU, "AudioNodePhysics"));
    ASSERT_EQ(renderer->excluded.size(), 1u);
    EXPECT_EQ(renderer->excluded[0], vostrel::scene::VGSB);
    // The engine's loader finds the audio node by its type name.
    irr::scene::ISceneNode* node = smgr->addSceneNode("AudioNode", smgr->getRootSceneNode());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), vostrel::scene::AUDI);
}

TEST_F(SceneSetup, EveryFrameUpdatesTheAudioInterface)
{
    auto* audio = new CCountingAudio(hub->getSceneManager());
    hub->setAudioInterface(audio);
    audio->drop();
    auto* command = new CKeepRunning();
    main.getCommandStack()->push(command, true);
    command->drop();
    EXPECT_TRUE(main.run());
    EXPECT_TRUE(main.run());
    EXPECT_EQ(audio->updates, 2);
    main.getCommandStack()->clear();
}
