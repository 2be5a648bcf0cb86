/*
 * These tests exercise CSceneRenderer_default on Irrlicht's null driver, with no window. The
 * fixture builds a device, a camera and a node whose render call only increments a counter.
 * frame() then runs the shadow pass and the scene pass in the game's order. The tests check three
 * things: the scene is drawn once per frame, the shadow-related calls leave draws and materials
 * unchanged, and drawing goes through whichever scene manager the renderer holds at that moment,
 * including none.
 */
#include "helpers/PlatformHelpers.h"
#include "render/CSceneRenderer_default.h"
#include <gtest/gtest.h>
#include <irrlicht.h>
#include <functional>

using vostrel::render::CSceneRenderer_default;
using vostrel::render::ISceneRenderer;

namespace
{
    // A solid node that counts how often the engine draws it.
    class CCountingNode : public irr::scene::ISceneNode
    {
    public:
        // The id is -1 and the bounds are a unit cube around the origin. The material is set to
        // lit solid so the tests can later check that the renderer left it unchanged.
        CCountingNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* smgr)
            : ISceneNode(parent, smgr, -1), box(-1, -1, -1, 1, 1, 1)
        {
            material.Lighting = true;
            material.MaterialType = irr::video::EMT_SOLID;
        }

        // The node registers for the solid pass only while visible; the base call passes
        // registration on to its children.
        void OnRegisterSceneNode() override
        {
            if (IsVisible)
                SceneManager->registerNodeForRendering(this, irr::scene::ESNRP_SOLID);
            ISceneNode::OnRegisterSceneNode();
        }
        // Nothing is drawn, only counted, so the null driver is enough.
        void render() override { ++renders; }
        const irr::core::aabbox3df& getBoundingBox() const override { return box; }
        irr::u32 getMaterialCount() const override { return 1; }
        irr::video::SMaterial& getMaterial(irr::u32) override { return material; }

        int renders = 0;
        irr::core::aabbox3df box;
        irr::video::SMaterial material;
    };

    class SceneRendererDefault : public testing::Test
    {
    protected:
        void SetUp() override
        {
            irr::SIrrlichtCreationParameters params;
            params.DriverType = irr::video::EDT_NULL;
            params.LoggingLevel = irr::ELL_NONE;
            device = irr::createDeviceEx(params);
            vostrel::
                keepOpenGlDriversLoaded(); // sanitizer builds: the driver stays loaded, so the leak check can finish
            // An ASSERT here stops the test if device creation failed; TearDown tolerates a null
            // device.
            ASSERT_NE(device, nullptr);
            smgr = device->getSceneManager();
            // The camera looks at the origin, where the counting node's unit box sits, so the node
            // is in view.
            smgr->addCameraSceneNode(nullptr, {0, 0, -10}, {0, 0, 0});
            node = new CCountingNode(smgr->getRootSceneNode(), smgr);
            // The parent holds its own reference, so after this drop the scene graph owns the node
            // and the raw pointer stays usable while the device lives.
            node->drop();
        }
        void TearDown() override
        {
            if (device != nullptr)
                device->drop();
        }

        // One frame as the game draws it.
        void frame(ISceneRenderer* renderer)
        {
            irr::video::IVideoDriver* driver = device->getVideoDriver();
            driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
            // Shadow maps come before the scene pass, inside one begin/end pair, as in the game.
            renderer->renderShadowMaps();
            renderer->renderScene();
            driver->endScene();
        }

        irr::IrrlichtDevice* device = nullptr;
        irr::scene::ISceneManager* smgr = nullptr;
        CCountingNode* node = nullptr;
    };
}

TEST_F(SceneRendererDefault, DrawsTheEngineSceneOncePerFrame)
{
    // The count is taken before construction so a grab by the renderer would show up as a
    // difference.
    const irr::s32 managerReferences = smgr->getReferenceCount();
    ISceneRenderer* renderer = new CSceneRenderer_default(smgr, true);
    renderer->initialize();
    EXPECT_EQ(renderer->getName(), "CSceneRenderer_default");
    EXPECT_EQ(smgr->getReferenceCount(), managerReferences) << "the scene manager is not grabbed";

    frame(renderer);
    // One draw per frame shows that renderShadowMaps and renderScene together draw the scene a
    // single time.
    EXPECT_EQ(node->renders, 1);
    frame(renderer);
    EXPECT_EQ(node->renders, 2);
    renderer->drop();
}

// The shadow-related operations change neither what is drawn nor the nodes' materials.
TEST_F(SceneRendererDefault, ShadowOperationsHaveNoEffect)
{
    CSceneRenderer_default* renderer = new CSceneRenderer_default(smgr);
    // Each operation carries a name for the trace. They run in order, and each is followed by one
    // frame.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"addNode", [&] { renderer->addNode(smgr->getRootSceneNode()); }},
        {"updateNodeMaterials",
         [&] {
             // Both a null pointer and a concrete node are accepted.
             renderer->updateNodeMaterials(nullptr);
             renderer->updateNodeMaterials(node);
         }},
        {"addExcludedNodeType", [&] { renderer->addExcludedNodeType(irr::scene::ESNT_SKY_BOX); }},
        {"settings",
         [&] {
             renderer->setShadowMapSize(1024);
             renderer->setCascadeExtent(0, 75.0f);
             renderer->setLightDirection({0.05f, 0.5f, 0.3f});
             renderer->setAmbientColor(irr::video::SColor(255, 160, 160, 160));
         }},
        {"attribute exchange",
         [&] {
             irr::io::IAttributes* attributes = device->getFileSystem()->createEmptyAttributes();
             renderer->serializeAttributes(attributes);
             // The renderer writes no attributes at all.
             EXPECT_EQ(attributes->getAttributeCount(), 0u);
             renderer->deserializeAttributes(attributes);
             attributes->drop();
         }},
        {"removeNode", [&] { renderer->removeNode(node); }},
        {"clearNodes", [&] { renderer->clearNodes(); }},
    };
    int frames = 0;
    for (const auto& operation : operations)
    {
        SCOPED_TRACE(operation.first);
        operation.second();
        frame(renderer);
        ++frames;
        // After the n-th operation, exactly n draws must have happened.
        EXPECT_EQ(node->renders, frames);
        EXPECT_EQ(node->material.MaterialType, irr::video::EMT_SOLID);
        EXPECT_TRUE(node->material.Lighting);
        EXPECT_EQ(renderer->getSceneManager(), smgr);
    }
    renderer->drop();
}

TEST_F(SceneRendererDefault, DrawsWhateverSceneManagerItHas)
{
    // The renderer starts with no scene manager.
    CSceneRenderer_default* renderer = new CSceneRenderer_default(nullptr, true);
    frame(renderer);
    EXPECT_EQ(node->renders, 0) << "no scene manager, nothing drawn";

    renderer->setSceneManager(smgr);
    frame(renderer);
    EXPECT_EQ(node->renders, 1);

    // The false argument asks Irrlicht for an empty manager that shares the driver; it needs its
    // own camera, added just below.
    irr::scene::ISceneManager* other = smgr->createNewSceneManager(false);
    other->addCameraSceneNode(nullptr, {0, 0, -10}, {0, 0, 0});
    CCountingNode* otherNode = new CCountingNode(other->getRootSceneNode(), other);
    otherNode->drop();
    renderer->setSceneManager(other);
    frame(renderer);
    // The first node's count stays at 1, so the previous manager is no longer drawn.
    EXPECT_EQ(node->renders, 1);
    EXPECT_EQ(otherNode->renders, 1);

    renderer->setSceneManager(nullptr);
    frame(renderer);
    EXPECT_EQ(otherNode->renders, 1);
    renderer->drop();
    // The test created this manager, so it releases it, after the renderer.
    other->drop();
}
