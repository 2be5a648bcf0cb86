// The shadow renderer without a display: light-box maths, node records and settings.
#include "helpers/PlatformHelpers.h"
#include "render/CSceneRenderer_AiShader.h"
#include "render/CShader.h"
#include <gtest/gtest.h>
#include <irrlicht.h>
#include <cmath>

using namespace irr;
using vostrel::render::CSceneRenderer_AiShader;
using vostrel::shaders::CShader;

namespace
{
    // Light-space clip coordinates of a world point.
    core::vector3df clip(const core::matrix4& m, const core::vector3df& p)
    {
        // A row vector with w = 1 is multiplied in place by the matrix, then divided by w.
        f32 v[4] = {p.X, p.Y, p.Z, 1.0f};
        f32 out[4];
        m.multiplyWith1x4Matrix(v);
        for (int i = 0; i < 4; ++i)
            out[i] = v[i];
        return core::vector3df(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
    }

    // Compares all 16 elements, each within the tolerance.
    bool sameMatrix(const core::matrix4& a, const core::matrix4& b, f32 tolerance)
    {
        for (int i = 0; i < 16; ++i)
            if (std::fabs(a[i] - b[i]) > tolerance)
                return false;
        return true;
    }

    const core::vector3df GameLight = core::vector3df(0.05f, 0.5f, 0.3f).normalize();
    const core::vector3df GameCamera(0, -1, -15);
}

// Cascade 2's width becomes 3.5 times the camera's far value when that is larger than the extent:
// 3.5 × 1000 = 3500 beats 500, while 16000 is kept. A far value of 0 keeps the extent. Cascades 0
// and 1 keep the default extent of 1000.
TEST(ShadowLightBoxes, WidthsHeightsAndTheCascadeTwoWidening)
{
    // A shader without a driver is enough for the matrix maths.
    CShader shader(nullptr);
    struct SCase
    {
        const char* name;
        f32 extent2;
        f32 cameraFar;
        f32 width2;
    };
    const SCase cases[] = {
        {"widened_to_3.5_far", 500.0f, 1000.0f, 3500.0f},
        {"wide_extent_kept", 16000.0f, 1000.0f, 16000.0f},
        {"no_camera_keeps_extent", 500.0f, 0.0f, 500.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        shader.setCascadeExtent(2, c.extent2);
        core::matrix4 m[3];
        core::aabbox3df boxes[3];
        const core::vector3df centre(0, 30, 0);
        shader.buildLightMatrices(centre, c.cameraFar, m, boxes);
        core::vector3df up, right, forward;
        shader.lightBasis(up, right, forward);
        // Cascade 0: 1000 wide and 500 high; its texel is 1000 / 2048.
        const core::vector3df c0 = clip(m[0], centre);
        // Moving 500 along right, half of the 1000 width, shifts clip X by 1, half the clip span
        // of 2.
        EXPECT_NEAR(clip(m[0], centre + right * 500.0f).X - c0.X, 1.0f, 0.01f);
        // Moving 250 along up, half of the 500 height, shifts clip Y by 1.
        EXPECT_NEAR(clip(m[0], centre + up * 250.0f).Y - c0.Y, 1.0f, 0.01f);
        // One texel, 1000 / 2048 world units, is 2 / 2048 in clip space.
        EXPECT_NEAR(clip(m[0], centre + right * (1000.0f / 2048.0f)).X - c0.X, 2.0f / 2048.0f, 1e-4f);
        const core::vector3df c2 = clip(m[2], centre);
        // Cascade 2 is square: both axes use half of width2.
        EXPECT_NEAR(clip(m[2], centre + right * (c.width2 / 2)).X - c2.X, 1.0f, 0.01f);
        EXPECT_NEAR(clip(m[2], centre + up * (c.width2 / 2)).Y - c2.Y, 1.0f, 0.01f);
        // Depth runs from 0 at the near plane to 1 at the far plane (window depth 0.5 to 1).
        EXPECT_GT(c0.Z, 0.0f);
        EXPECT_LT(c0.Z, 1.0f);
    }
}

// The direction (0, 2, 0) is normalised to Y = 1. Up falls on the Z axis, and every element of
// cascade 0's matrix must be finite.
TEST(ShadowLightBoxes, AVerticalLightUsesTheZAxisAsUp)
{
    CShader shader(nullptr);
    shader.setLightDirection(core::vector3df(0, 2, 0));
    EXPECT_FLOAT_EQ(shader.getLightDirection().Y, 1.0f);
    core::vector3df up, right, forward;
    shader.lightBasis(up, right, forward);
    EXPECT_NEAR(std::fabs(up.Z), 1.0f, 1e-5f);
    EXPECT_NEAR(right.getLength(), 1.0f, 1e-5f);
    core::matrix4 m[3];
    core::aabbox3df boxes[3];
    shader.buildLightMatrices(core::vector3df(0, 0, 0), 0, m, boxes);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m[0][i]));
}

// The light follows the camera in whole texels: a move of a quarter texel from the middle of a
// cell leaves every cascade's matrix as it was, a move of one texel shifts it by one texel.
TEST(ShadowLightBoxes, SnapsToWholeTexels)
{
    CShader shader(nullptr);
    shader.setLightDirection(GameLight);
    shader.setCascadeExtent(0, 75.0f);
    shader.setCascadeExtent(1, 100.0f);
    shader.setCascadeExtent(2, 500.0f);
    core::vector3df up, right, forward;
    shader.lightBasis(up, right, forward);
    // Cascade 2 is 500 widened to 3.5 × 1000 = 3500. The tile counts give the texels across each
    // cascade.
    const f32 widths[3] = {75.0f, 100.0f, 3500.0f};
    const f32 tiles[3] = {2048.0f, 1024.0f, 1024.0f};
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        // For cascade 0, a texel is 75 / 2048 ≈ 0.0366 world units.
        const f32 texel = widths[k] / tiles[k];
        // Put the camera half a texel into its cell along right and up'.
        core::vector3df start = GameCamera;
        // Each projection is moved to the middle of its cell, floor(a / texel) + 0.5 texels. For
        // example, a = 1.0 gives floor(27.3) = 27, a target of 27.5 × 0.0366 ≈ 1.007, and a shift
        // of about +0.007.
        const f32 a = start.dotProduct(right);
        start += right * ((std::floor(a / texel) + 0.5f) * texel - a);
        const f32 b = start.dotProduct(up);
        start += up * ((std::floor(b / texel) + 0.5f) * texel - b);

        core::matrix4 m0[3], m1[3], m2[3];
        // The boxes are overwritten by each call and not checked here.
        core::aabbox3df boxes[3];
        shader.buildLightMatrices(start, 1000.0f, m0, boxes);
        shader.buildLightMatrices(start + right * (0.25f * texel), 1000.0f, m1, boxes);
        shader.buildLightMatrices(start + right * texel, 1000.0f, m2, boxes);
        // A quarter-texel move stays inside the same cell, so the snapped matrix must not change.
        EXPECT_TRUE(sameMatrix(m0[k], m1[k], 1e-4f));
        const core::vector3df probe = GameCamera + forward * 5.0f;
        // After a one-texel move to the right, a fixed probe five units ahead appears one texel
        // further left, 2 / tile in clip space, so m0 minus m2 is positive.
        EXPECT_NEAR(clip(m0[k], probe).X - clip(m2[k], probe).X, 2.0f / tiles[k], 2e-4f);
    }
}

// The box that culls casters holds all eight corners of the light volume: with the game's
// light and camera a coin at y 1.5 to 2.5 and points of positive coordinates lie inside.
TEST(ShadowLightBoxes, CasterBoxesHoldTheWholeLightVolume)
{
    CShader shader(nullptr);
    shader.setLightDirection(GameLight);
    shader.setCascadeExtent(0, 75.0f);
    shader.setCascadeExtent(1, 100.0f);
    shader.setCascadeExtent(2, 500.0f);
    core::matrix4 m[3];
    core::aabbox3df boxes[3];
    shader.buildLightMatrices(GameCamera, 1000.0f, m, boxes);
    // The coin-sized box used in the game, centred at x = 0, z = 0.
    const core::aabbox3df coin(-0.6f, 1.5f, -0.15f, 0.6f, 2.5f, 0.15f);
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_TRUE(boxes[k].intersectsWithBox(coin));
        EXPECT_TRUE(boxes[k].isPointInside(core::vector3df(3, 4, 2)));
        // The volume's points in clip space lie in the unit box.
        const core::vector3df inside = clip(m[k], core::vector3df(0, 2, 0));
        EXPECT_LE(std::fabs(inside.X), 1.0f);
        EXPECT_LE(std::fabs(inside.Y), 1.0f);
    }
}

namespace
{
    // The renderer is built from a null-driver device. TearDown releases the renderer before the
    // device.
    class ShadowNodes : public testing::Test
    {
    protected:
        void SetUp() override
        {
            SIrrlichtCreationParameters params;
            params.DriverType = video::EDT_NULL;
            params.LoggingLevel = ELL_NONE;
            device = createDeviceEx(params);
            vostrel::
                keepOpenGlDriversLoaded(); // sanitizer builds: the driver stays loaded, so the leak check can finish
            ASSERT_NE(device, nullptr);
            smgr = device->getSceneManager();
            renderer = new CSceneRenderer_AiShader(device);
        }
        void TearDown() override
        {
            renderer->drop();
            device->drop();
        }
        // The node holds the mesh, so the test drops its own reference after adding it.
        scene::IMeshSceneNode* addBox(const core::vector3df& at)
        {
            scene::IMesh* mesh = smgr->getGeometryCreator()->createCubeMesh();
            scene::IMeshSceneNode* node = smgr->addMeshSceneNode(mesh, nullptr, -1, at);
            mesh->drop();
            return node;
        }
        IrrlichtDevice* device = nullptr;
        scene::ISceneManager* smgr = nullptr;
        CSceneRenderer_AiShader* renderer = nullptr;
    };
}

TEST_F(ShadowNodes, RegistrationKeepsOneEntryAndOneReferencePerNode)
{
    EXPECT_EQ(renderer->getName(), "AiShader");
    scene::IMeshSceneNode* box = addBox({0, 0, 0});
    scene::IMesh* plain = smgr->getGeometryCreator()->createCubeMesh();
    scene::SAnimatedMesh* animatedMesh = new scene::SAnimatedMesh(plain);
    plain->drop();
    scene::IAnimatedMeshSceneNode* animated = smgr->addAnimatedMeshSceneNode(animatedMesh, box);
    animatedMesh->drop();
    // The empty node is walked but not registered, so it makes no entry.
    smgr->addEmptySceneNode(box); // other kinds are walked, not registered
    // Counts taken before registration, so each entry's reference shows as +1.
    const s32 boxReferences = box->getReferenceCount();
    const s32 animatedReferences = animated->getReferenceCount();

    // Walking from the root registers the box and its animated child. Adding the box again makes
    // no duplicate, so there are two entries.
    renderer->addNode(smgr->getRootSceneNode());
    renderer->addNode(box);
    const auto& entries = renderer->getShader()->getEntries();
    ASSERT_EQ(entries.size(), 2u);
    // Entries follow the walk order: the parent comes before its child.
    EXPECT_EQ(entries[0].node.get(), box);
    EXPECT_EQ(entries[1].node.get(), animated);
    EXPECT_EQ(box->getReferenceCount(), boxReferences + 1);
    EXPECT_EQ(animated->getReferenceCount(), animatedReferences + 1);

    // Removing a node removes its registered descendants and releases their references.
    renderer->removeNode(box); // the child goes with it
    // entries refers to the shader's own container, so it sees these changes.
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(box->getReferenceCount(), boxReferences);
    EXPECT_EQ(animated->getReferenceCount(), animatedReferences);

    renderer->addNode(box);
    renderer->clearNodes();
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(box->getReferenceCount(), boxReferences);
    // clearNodes drops only the renderer's records; the box stays in the scene graph.
    EXPECT_EQ(smgr->getRootSceneNode()->getChildren().size(), 1u);
}

TEST_F(ShadowNodes, MaterialRecordsFollowTheGame)
{
    scene::IMeshSceneNode* coin = addBox({0, 0, 0});
    scene::IMeshSceneNode* unlit = addBox({2, 0, 0});
    unlit->setMaterialFlag(video::EMF_LIGHTING, false);
    scene::IMeshSceneNode* glass = addBox({4, 0, 0});
    glass->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
    renderer->addNode(smgr->getRootSceneNode());
    const auto& entries = renderer->getShader()->getEntries();
    ASSERT_EQ(entries.size(), 3u);
    // lit follows the node's lighting flag.
    EXPECT_TRUE(entries[0].lit);
    EXPECT_FALSE(entries[1].lit);
    EXPECT_TRUE(entries[2].hasOpaque) << "alpha-ref counts as opaque";
    EXPECT_FALSE(entries[2].hasTransparent);

    // At game over the coin turns transparent: it moves to the transparent passes at 0.6.
    coin->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
    renderer->updateNodeMaterials(coin);
    EXPECT_TRUE(entries[0].hasTransparent);
    EXPECT_FALSE(entries[0].hasOpaque);
    // Transparent records get alpha 0.6, and ownType keeps the node's own material type.
    EXPECT_FLOAT_EQ(entries[0].materials[0].alpha, 0.6f);
    EXPECT_EQ(entries[0].materials[0].ownType, video::EMT_TRANSPARENT_ADD_COLOR);

    // Turned back, it is opaque at full alpha again.
    coin->getMaterial(0).MaterialType = video::EMT_SOLID;
    // A null pointer refreshes the coin as well, so it updates every entry.
    renderer->updateNodeMaterials(nullptr);
    EXPECT_TRUE(entries[0].hasOpaque);
    EXPECT_FLOAT_EQ(entries[0].materials[0].alpha, 1.0f);
}

TEST_F(ShadowNodes, SettingsKeepSaneValues)
{
    CShader* shader = renderer->getShader();
    EXPECT_FALSE(shader->isUsable()) << "the null driver has no shaders";
    EXPECT_EQ(shader->getShadowMapSize(), 2048);
    // Zero and negative sizes are ignored, and 2048 stays.
    shader->setShadowMapSize(0);
    shader->setShadowMapSize(-5);
    EXPECT_EQ(shader->getShadowMapSize(), 2048);
    renderer->setCascadeExtent(1, 90.0f);
    // A zero or NaN extent keeps the default (1000 and 16000), and index 3 is outside the three
    // cascades: setting it has no effect, and reading it gives 0.
    renderer->setCascadeExtent(0, 0.0f);
    renderer->setCascadeExtent(2, std::nanf(""));
    renderer->setCascadeExtent(3, 10.0f);
    EXPECT_FLOAT_EQ(shader->getCascadeExtent(0), 1000.0f);
    EXPECT_FLOAT_EQ(shader->getCascadeExtent(1), 90.0f);
    EXPECT_FLOAT_EQ(shader->getCascadeExtent(2), 16000.0f);
    EXPECT_FLOAT_EQ(shader->getCascadeExtent(3), 0.0f);
    renderer->setAmbientColor(video::SColor(255, 160, 160, 160));
    // The ambient colour is stored as floats from 0 to 1: 160 / 255.
    EXPECT_NEAR(shader->getAmbientColor().r, 160.0f / 255.0f, 1e-6f);
    // Sky boxes and sky domes are excluded by default.
    EXPECT_TRUE(shader->isExcludedNodeType(scene::ESNT_SKY_BOX));
    EXPECT_TRUE(shader->isExcludedNodeType(scene::ESNT_SKY_DOME));
    // Unusable shaders: the engine draws the frame instead of a blank one.
    renderer->renderShadowMaps();
    renderer->renderScene();
}
