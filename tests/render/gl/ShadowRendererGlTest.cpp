// The shadow renderer on the X display's OpenGL (llvmpipe under Xvfb): pictures, materials
// around a frame, shader selection, the uniform contract and the set-up step.
#include "data/CDataHub.h"
#include "helpers/Log.h"
#include "helpers/PlatformHelpers.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "main/initApplication.h"
#include "main/initSceneRenderer.h"
#include "render/CSceneRenderer_AiShader.h"
#include "render/CSceneRenderer_default.h"
#include "render/CShader.h"
#include "render/releaseProgramMemory.h"
#include "helpers/releaseTextureImage.h"
#include "scene/CVostrelSkyBox.h"
#include "shaders/glUnit4.h"
#include "scene/sceneNodeTypes.h"
#include "shaders/CGouraudShadowCallback.h"
#include "shaders/shadowShaderTexts.h"
#include <gtest/gtest.h>
#include <irrlicht.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <string>
#include <vector>
#include "support/TempFolder.h"

using namespace irr;
using vostrel::render::CSceneRenderer_AiShader;
using vostrel::shaders::CShader;

namespace
{
    const s32 Width = 320;
    const s32 Height = 240;

    struct SRgb
    {
        int r = 0, g = 0, b = 0;
        int sum() const { return r + g + b; }
    };

    // Collects the engine's log lines.
    class CLogCatcher : public IEventReceiver
    {
    public:
        bool OnEvent(const SEvent& event) override
        {
            if (event.EventType == EET_LOG_TEXT_EVENT)
                lines.push_back(event.LogEvent.Text);
            return false;
        }
        bool has(const std::string& part) const
        {
            for (const std::string& line : lines)
                if (line.find(part) != std::string::npos)
                    return true;
            return false;
        }
        std::vector<std::string> lines;
    };

    IrrlichtDevice* openDevice(IEventReceiver* receiver, s32 width = Width, s32 height = Height)
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_OPENGL;
        params.WindowSize = core::dimension2du(width, height);
        params.Bits = 24;
        params.Vsync = false; // vsync under Xvfb kills the first frame
        params.Stencilbuffer = false;
        params.EventReceiver = receiver;
        params.LoggingLevel = ELL_INFORMATION;
        IrrlichtDevice* device = createDeviceEx(params);
        // Sanitizer builds: the driver stays loaded, so the leak check can finish.
        vostrel::keepOpenGlDriversLoaded();
        return device;
    }

    // Reads the back buffer before endScene (the front buffer reads black under Xvfb).
    std::vector<unsigned char> readBackBuffer(s32 width, s32 height)
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    void writePpm(const std::string& name, const std::vector<unsigned char>& pixels, s32 width, s32 height)
    {
        mkdir(DROZZLE_RENDER_SHOTS, 0755);
        std::ofstream out(std::string(DROZZLE_RENDER_SHOTS) + "/" + name + ".ppm", std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (s32 y = height - 1; y >= 0; --y)
            out.write(reinterpret_cast<const char*>(&pixels[static_cast<size_t>(y) * width * 3]), width * 3);
    }

    // Mean colour of a 5 x 5 block around a window point (y down).
    SRgb meanAt(const std::vector<unsigned char>& pixels, s32 width, s32 height, core::position2di p)
    {
        SRgb sum;
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const int x = p.X + dx;
                const int y = height - 1 - (p.Y + dy);
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                const unsigned char* c = &pixels[(static_cast<size_t>(y) * width + x) * 3];
                sum.r += c[0];
                sum.g += c[1];
                sum.b += c[2];
                ++n;
            }
        if (n > 0)
        {
            sum.r /= n;
            sum.g /= n;
            sum.b /= n;
        }
        return sum;
    }

    video::ITexture* solidTexture(video::IVideoDriver* driver, const char* name, video::SColor colour)
    {
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(4, 4));
        image->fill(colour);
        video::ITexture* texture = driver->addTexture(name, image);
        image->drop();
        return texture;
    }

    scene::IMeshSceneNode* addPlane(scene::ISceneManager* smgr, const core::vector3df& at, video::ITexture* texture)
    {
        scene::IMesh* mesh = smgr->getGeometryCreator()->createPlaneMesh(core::dimension2df(20, 20));
        scene::IMeshSceneNode* node = smgr->addMeshSceneNode(mesh, nullptr, -1, at);
        mesh->drop();
        node->setMaterialTexture(0, texture);
        node->setMaterialFlag(video::EMF_LIGHTING, true);
        node->setMaterialFlag(video::EMF_BACK_FACE_CULLING, false);
        return node;
    }

    scene::IMeshSceneNode* addBox(scene::ISceneManager* smgr, const core::vector3df& at, video::ITexture* texture)
    {
        scene::IMesh* mesh = smgr->getGeometryCreator()->createCubeMesh(core::vector3df(2, 2, 2));
        scene::IMeshSceneNode* node = smgr->addMeshSceneNode(mesh, nullptr, -1, at);
        mesh->drop();
        node->setMaterialTexture(0, texture);
        node->setMaterialFlag(video::EMF_LIGHTING, true);
        return node;
    }

    class ShadowGl : public testing::Test
    {
    protected:
        void SetUp() override
        {
            device = openDevice(&log);
            ASSERT_NE(device, nullptr);
            driver = device->getVideoDriver();
            smgr = device->getSceneManager();
            grey = solidTexture(driver, "grey", video::SColor(255, 128, 128, 128));
        }
        void TearDown() override
        {
            if (renderer != nullptr)
                renderer->drop();
            if (device != nullptr)
                device->drop();
        }

        // The game's light and ambient on a shadow renderer with the game's cascade widths.
        void makeRenderer()
        {
            renderer = new CSceneRenderer_AiShader(device);
            renderer->initialize();
            ASSERT_TRUE(renderer->getShader()->isUsable());
            renderer->setCascadeExtent(0, 75.0f);
            renderer->setCascadeExtent(1, 100.0f);
            renderer->setCascadeExtent(2, 500.0f);
            renderer->setLightDirection(light);
            renderer->setAmbientColor(video::SColor(255, 160, 160, 160));
        }

        // One frame as the game draws it; the picture read before endScene.
        std::vector<unsigned char> frame(vostrel::render::ISceneRenderer* r, const std::string& shot = "")
        {
            device->run();
            driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
            r->renderShadowMaps();
            r->renderScene();
            std::vector<unsigned char> pixels = readBackBuffer(Width, Height);
            driver->endScene();
            if (!shot.empty())
                writePpm(shot, pixels, Width, Height);
            return pixels;
        }

        core::position2di screenOf(const core::vector3df& p)
        {
            return smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(p, smgr->getActiveCamera());
        }

        // Where the centre of a caster falls on the plane y = planeY along the light.
        core::vector3df shadowPoint(const core::vector3df& caster, f32 planeY) const
        {
            const core::vector3df l = core::vector3df(light).normalize();
            return caster - l * ((caster.Y - planeY) / l.Y);
        }

        CLogCatcher log;
        IrrlichtDevice* device = nullptr;
        video::IVideoDriver* driver = nullptr;
        scene::ISceneManager* smgr = nullptr;
        video::ITexture* grey = nullptr;
        CSceneRenderer_AiShader* renderer = nullptr;
        core::vector3df light{0.05f, 0.5f, 0.3f};
    };
}

// A box above a lit plane darkens the plane where the light projects it; a lit point stays
// bright. Each row changes one thing that must remove the shadow or keep it.
TEST_F(ShadowGl, ABoxCastsAShadowOnAPlane)
{
    struct SCase
    {
        const char* name;
        core::vector3df offset; // the whole scene moved (positive coordinates catch a culling box at the origin)
        bool shadowRenderer;
        bool receiverGouraud;
        bool shadowExpected;
        f32 cascade0Extent; // a small first cascade leaves the plane to the second
    };
    const SCase cases[] = {
        {"shadow", {0, 0, 0}, true, true, true, 75.0f},
        {"shadow_positive_coordinates", {30, 4, 25}, true, true, true, 75.0f},
        {"shadow_in_cascade_1", {0, 0, 0}, true, true, true, 4.0f},
        {"default_renderer", {0, 0, 0}, false, true, false, 75.0f},
        {"receiver_without_gouraud", {0, 0, 0}, true, false, false, 75.0f},
    };
    makeRenderer();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        smgr->clear();
        renderer->clearNodes();
        renderer->setCascadeExtent(0, c.cascade0Extent);
        scene::IMeshSceneNode* plane = addPlane(smgr, c.offset, grey);
        plane->setMaterialFlag(video::EMF_GOURAUD_SHADING, c.receiverGouraud);
        const core::vector3df casterAt = c.offset + core::vector3df(0, 4, 0);
        addBox(smgr, casterAt, grey);
        smgr->addCameraSceneNode(nullptr, c.offset + core::vector3df(0, 14, -12), c.offset);
        scene::ILightSceneNode* engineLight = smgr->addLightSceneNode(nullptr, c.offset + core::vector3df(0, 20, 0));
        (void)engineLight;

        vostrel::render::ISceneRenderer* used = renderer;
        vostrel::render::CSceneRenderer_default fallback(smgr);
        if (c.shadowRenderer)
            renderer->addNode(smgr->getRootSceneNode());
        else
            used = &fallback;
        frame(used);
        const std::vector<unsigned char> pixels = frame(used, std::string("plane_") + c.name);
        const core::vector3df shadow = shadowPoint(casterAt, c.offset.Y);
        const core::vector3df lit = shadow + core::vector3df(5, 0, 0);
        const SRgb dark = meanAt(pixels, Width, Height, screenOf(shadow));
        const SRgb bright = meanAt(pixels, Width, Height, screenOf(lit));
        EXPECT_GT(bright.sum(), 60) << "the plane is not drawn";
        if (c.shadowExpected)
            EXPECT_LT(dark.sum(), bright.sum() * 0.6) << dark.sum() << " vs " << bright.sum();
        else
            EXPECT_NEAR(dark.sum(), bright.sum(), bright.sum() * 0.1 + 6) << dark.sum() << " vs " << bright.sum();
    }
}

// The receivers light a pixel as texture x (ambient + light colour x N.L): a vertex colour
// changes nothing (the game's coins and board take their colours from their textures). The same
// with the archive's programs and with the built-in texts.
TEST_F(ShadowGl, ReceiversLightTheTextureWithAmbientAndSunlight)
{
    const f32 root3 = 1.7320508f;
    light = core::vector3df(0.0f, 1.0f, root3); // N.L = 0.5 on a plane facing up
    const video::SColor vertexColour(255, 200, 100, 50);
    for (bool fromFiles : {false, true})
    {
        SCOPED_TRACE(fromFiles ? "archive's programs" : "built-in texts");
        if (fromFiles)
        {
            ASSERT_TRUE(device->getFileSystem()->addFileArchive(DROZZLE_DATA_ARCHIVE, true, false, io::EFAT_ZIP));
        }
        if (renderer != nullptr)
            renderer->drop();
        renderer = nullptr;
        smgr->clear();
        makeRenderer();
        EXPECT_EQ(renderer->getShader()->materialsFromFiles(), fromFiles);
        scene::IMeshSceneNode* plane = addPlane(smgr, {0, 0, 0}, grey);
        smgr->getMeshManipulator()->setVertexColors(plane->getMesh(), vertexColour);
        smgr->addCameraSceneNode(nullptr, core::vector3df(0, 14, -12), core::vector3df(0, 0, 0));
        renderer->addNode(smgr->getRootSceneNode());
        frame(renderer);
        const SRgb seen = meanAt(frame(renderer, "vertex_colour"), Width, Height, screenOf({0, 0, 0}));
        const f32 ambient = 160.0f / 255.0f;
        const f32 lightColour[3] = {1.0f, 0.96f, 0.88f};
        const int got[3] = {seen.r, seen.g, seen.b};
        for (int c = 0; c < 3; ++c)
        {
            const f32 want = 128.0f * (ambient + lightColour[c] * 0.5f);
            EXPECT_NEAR(got[c], want, 3.0f) << "channel " << c;
        }
    }
}

// A red transparent caster tints the light on the plane instead of darkening it to grey; a
// lightmapped (two-layer) plane receives the box's shadow through the fifth sampler's atlas.
TEST_F(ShadowGl, TransparentCastersTintAndTwoLayerReceiversShade)
{
    makeRenderer();
    video::ITexture* red = solidTexture(driver, "red", video::SColor(255, 255, 0, 0));
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 14, -12), core::vector3df(0, 0, 0));
    const core::vector3df casterAt(0, 4, 0);
    // A lightmapped plane: the two-layer receiver's material.
    auto addTwoLayerPlane = [this] {
        scene::IMesh* flat = smgr->getGeometryCreator()->createPlaneMesh(core::dimension2df(20, 20));
        scene::IMesh* mesh = smgr->getMeshManipulator()->createMeshWith2TCoords(flat);
        flat->drop();
        scene::IMeshSceneNode* plane = smgr->addMeshSceneNode(mesh);
        mesh->drop();
        plane->setMaterialTexture(0, grey);
        plane->setMaterialTexture(1, grey);
        plane->setMaterialType(video::EMT_LIGHTMAP);
        plane->setMaterialFlag(video::EMF_BACK_FACE_CULLING, false);
    };
    // Red glass above the plane: its shadow lets the red of the light through, not the green.
    auto expectRedTint = [&](const std::vector<unsigned char>& pixels) {
        const SRgb tinted = meanAt(pixels, Width, Height, screenOf(shadowPoint(casterAt, 0)));
        const SRgb lit = meanAt(pixels, Width, Height, screenOf(shadowPoint(casterAt, 0) + core::vector3df(5, 0, 0)));
        EXPECT_GT(tinted.r, tinted.g + 30) << tinted.r << "," << tinted.g << "," << tinted.b;
        EXPECT_GT(tinted.r, tinted.b + 30);
        EXPECT_LT(tinted.g, lit.g - 30) << "the green of the light is not taken out";
    };

    {
        SCOPED_TRACE("tinted");
        addPlane(smgr, {0, 0, 0}, grey);
        scene::IMeshSceneNode* glass = addBox(smgr, casterAt, red);
        glass->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
        renderer->addNode(smgr->getRootSceneNode());
        frame(renderer);
        const std::vector<unsigned char> pixels = frame(renderer, "tinted_shadow");
        expectRedTint(pixels);
    }

    smgr->clear();
    renderer->clearNodes();
    {
        SCOPED_TRACE("two layers");
        smgr->addCameraSceneNode(nullptr, core::vector3df(0, 14, -12), core::vector3df(0, 0, 0));
        addTwoLayerPlane();
        addBox(smgr, casterAt, grey);
        renderer->addNode(smgr->getRootSceneNode());
        ASSERT_TRUE(renderer->getShader()->getEntries().front().materials.front().twoLayer);
        frame(renderer);
        const std::vector<unsigned char> pixels = frame(renderer, "two_layer_shadow");
        const SRgb dark = meanAt(pixels, Width, Height, screenOf(shadowPoint(casterAt, 0)));
        const SRgb lit = meanAt(pixels, Width, Height, screenOf(shadowPoint(casterAt, 0) + core::vector3df(5, 0, 0)));
        // Lit means more than the ambient share of the grey: an unbound colour atlas reads black
        // and would take the direct light everywhere.
        EXPECT_GT(lit.sum(), 3 * 128 * 160 / 255 + 100) << lit.sum();
        EXPECT_LT(dark.sum(), lit.sum() * 0.6) << dark.sum() << " vs " << lit.sum();
        EXPECT_TRUE(renderer->getShader()->getCallback()->unit4Available());
    }

    smgr->clear();
    renderer->clearNodes();
    {
        // The two-layer receiver takes the transmitted colour from the fifth unit's atlas: red
        // glass tints its shadow as it tints a one-layer plane.
        SCOPED_TRACE("two layers, tinted");
        smgr->addCameraSceneNode(nullptr, core::vector3df(0, 14, -12), core::vector3df(0, 0, 0));
        addTwoLayerPlane();
        scene::IMeshSceneNode* glass = addBox(smgr, casterAt, red);
        glass->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
        renderer->addNode(smgr->getRootSceneNode());
        frame(renderer);
        const std::vector<unsigned char> pixels = frame(renderer, "two_layer_tinted_shadow");
        expectRedTint(pixels);
    }
}

// Transparent nodes are drawn after the opaque ones, farthest from the camera first: nodes
// registered at distances 10, 30 and 20 are drawn at 30, 20, 10.
TEST_F(ShadowGl, TransparentNodesAreDrawnFarthestFirst)
{
    struct CTransparentProbe : public scene::ISceneNode
    {
        CTransparentProbe(scene::ISceneManager* smgr, const core::vector3df& at, std::vector<std::string>* newOrder,
                          const char* newName)
            : ISceneNode(smgr->getRootSceneNode(), smgr, -1, at), order(newOrder), name(newName)
        {
            material.Lighting = true;
            material.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
        }
        void render() override { order->push_back(name); }
        const core::aabbox3df& getBoundingBox() const override { return box; }
        u32 getMaterialCount() const override { return 1; }
        video::SMaterial& getMaterial(u32) override { return material; }
        std::vector<std::string>* order;
        const char* name;
        core::aabbox3df box{-1, -1, -1, 1, 1, 1};
        video::SMaterial material;
    };
    makeRenderer();
    std::vector<std::string> order;
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    for (const auto& probe : {std::make_pair(10.0f, "10"), std::make_pair(30.0f, "30"), std::make_pair(20.0f, "20")})
        (new CTransparentProbe(smgr, core::vector3df(0, 0, probe.first), &order, probe.second))->drop();
    renderer->setSceneManager(smgr); // registers the probes in the order they were added
    ASSERT_EQ(renderer->getShader()->getEntries().size(), 3u);
    device->run();
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    renderer->renderShadowMaps();
    order.clear();
    renderer->renderScene();
    driver->endScene();
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(order.end() - 3, order.end()), (std::vector<std::string>{"30", "20", "10"}));
}

// A faded coin (the game's coin mesh, both faces and the rim drawn, switched to the additive
// transparent type as at game over) shows its nearest surface once, blended over what lies
// behind: at every pixel of the solid coin's picture the faded picture is the solid pixel at the
// coin's alpha over the background, with no triangle of its back or rim showing through its face.
TEST_F(ShadowGl, AFadedCoinShowsTheSolidCoinsSurfaceBlendedOnce)
{
    ASSERT_TRUE(device->getFileSystem()->addFileArchive(DROZZLE_DATA_ARCHIVE, true, false, io::EFAT_ZIP));
    makeRenderer();
    // Close to the coin and beside it, so that its rim and back lie behind its face on the screen.
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, -1, -4), core::vector3df(0, -1, 0));
    scene::IAnimatedMesh* mesh = smgr->getMesh("data/meshes/coin2.obj");
    ASSERT_NE(mesh, nullptr);
    scene::IMeshSceneNode* coin = smgr->addMeshSceneNode(mesh->getMesh(0), nullptr, -1, core::vector3df(1.0f, 0.3f, 0));
    ASSERT_NE(coin, nullptr);
    coin->setMaterialTexture(0, driver->getTexture("data/textures/coin2.png"));
    coin->setMaterialFlag(video::EMF_LIGHTING, true);
    coin->setMaterialFlag(video::EMF_GOURAUD_SHADING, true);
    coin->setMaterialFlag(video::EMF_BACK_FACE_CULLING, false);
    renderer->addNode(smgr->getRootSceneNode());
    frame(renderer);
    const std::vector<unsigned char> solid = frame(renderer, "coin_solid");
    coin->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
    renderer->updateNodeMaterials(coin);
    frame(renderer);
    const std::vector<unsigned char> faded = frame(renderer, "coin_faded");
    coin->setVisible(false);
    const std::vector<unsigned char> behind = frame(renderer, "coin_behind");

    const f32 alpha = 0.6f;
    auto at = [&](const std::vector<unsigned char>& pixels, int x, int y, int c) {
        return int(pixels[(static_cast<size_t>(y) * Width + x) * 3 + c]);
    };
    auto onCoin = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= Width || y >= Height)
            return false;
        for (int c = 0; c < 3; ++c)
            if (at(solid, x, y, c) != at(behind, x, y, c))
                return true;
        return false;
    };
    int inside = 0, wrong = 0, worst = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
        {
            // The coin's pixels away from its outline.
            bool all = true;
            for (int dy = -1; dy <= 1 && all; ++dy)
                for (int dx = -1; dx <= 1 && all; ++dx)
                    all = onCoin(x + dx, y + dy);
            if (!all)
                continue;
            ++inside;
            int deviation = 0;
            for (int c = 0; c < 3; ++c)
            {
                const f32 want = alpha * at(solid, x, y, c) + (1.0f - alpha) * at(behind, x, y, c);
                deviation = std::max(deviation, int(std::abs(want - at(faded, x, y, c)) + 0.5f));
            }
            worst = std::max(worst, deviation);
            wrong += deviation > 6 ? 1 : 0;
        }
    EXPECT_GT(inside, 600) << "the coin is too small on the screen";
    EXPECT_EQ(wrong, 0) << "of " << inside << " pixels of the coin; largest difference " << worst
                        << " (pictures in " DROZZLE_RENDER_SHOTS ")";
}

// After every frame each node carries its own materials (types, parameters, all four layers),
// also after another node was withdrawn between frames; references come back to where they were.
TEST_F(ShadowGl, NodesShowTheirOwnMaterialsBetweenFrames)
{
    makeRenderer();
    video::ITexture* red = solidTexture(driver, "red", video::SColor(128, 255, 0, 0));
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 14, -12), core::vector3df(0, 0, 0));
    scene::IMeshSceneNode* plane = addPlane(smgr, {0, 0, 0}, grey);
    scene::IMeshSceneNode* box = addBox(smgr, {0, 4, 0}, red);
    box->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    box->getMaterial(0).MaterialTypeParam = 0.5f;
    box->getMaterial(0).TextureLayer[2].TextureWrapU = video::ETC_MIRROR;
    scene::IMeshSceneNode* coin = addBox(smgr, {3, 4, 0}, grey);
    const s32 coinReferences = coin->getReferenceCount();
    const video::SMaterial planeOwn = plane->getMaterial(0);
    const video::SMaterial boxOwn = box->getMaterial(0);

    renderer->addNode(smgr->getRootSceneNode());
    renderer->addNode(coin); // a second registration keeps one entry
    EXPECT_EQ(renderer->getShader()->getEntries().size(), 3u);
    EXPECT_EQ(coin->getReferenceCount(), coinReferences + 1);

    for (int i = 0; i < 3; ++i)
    {
        frame(renderer);
        EXPECT_TRUE(plane->getMaterial(0) == planeOwn) << "frame " << i;
        EXPECT_TRUE(box->getMaterial(0) == boxOwn) << "frame " << i;
        EXPECT_EQ(box->getMaterial(0).MaterialTypeParam, 0.5f);
        if (i == 0)
        {
            // Withdrawn mid-game, then deleted by the scene.
            renderer->removeNode(coin);
            EXPECT_EQ(coin->getReferenceCount(), coinReferences);
            coin->remove();
        }
    }
    EXPECT_EQ(renderer->getShader()->getEntries().size(), 2u);

    // A node taken out of the scene without removeNode is let go at the next frame.
    plane->remove();
    frame(renderer);
    EXPECT_EQ(renderer->getShader()->getEntries().size(), 1u);

    // The game turns a coin transparent between frames: it blends at 0.6, and its own type is back after the frame.
    box->setMaterialType(video::EMT_SOLID);
    renderer->updateNodeMaterials(box);
    box->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
    renderer->updateNodeMaterials(box);
    frame(renderer);
    EXPECT_EQ(box->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
    EXPECT_FLOAT_EQ(renderer->getShader()->getEntries().back().materials[0].alpha, 0.6f);
}

// Excluded node types (the sky) are drawn first, with their own materials, and never in a
// shadow pass; that holds for a type added later as well (the procedural sky's).
TEST_F(ShadowGl, ExcludedNodesAreDrawnFirstAndNeverCast)
{
    struct CProbe : public scene::ISceneNode
    {
        CProbe(scene::ISceneManager* smgr, scene::ESCENE_NODE_TYPE newType, std::vector<std::string>* newOrder,
               const char* newName)
            : ISceneNode(smgr->getRootSceneNode(), smgr, -1), type(newType), order(newOrder), name(newName)
        {
            material.Lighting = true;
        }
        void render() override { order->push_back(name); }
        const core::aabbox3df& getBoundingBox() const override { return box; }
        u32 getMaterialCount() const override { return 1; }
        video::SMaterial& getMaterial(u32) override { return material; }
        scene::ESCENE_NODE_TYPE getType() const override { return type; }
        scene::ESCENE_NODE_TYPE type;
        std::vector<std::string>* order;
        const char* name;
        core::aabbox3df box{-1, -1, -1, 1, 1, 1};
        video::SMaterial material;
    };
    const scene::ESCENE_NODE_TYPE skyType = static_cast<scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID('V', 'G', 'S', 'B'));
    std::vector<std::string> order;
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 14, -12), core::vector3df(0, 0, 0));
    CProbe* receiver =
        new CProbe(smgr, static_cast<scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID('T', 'S', 'T', 'R')), &order, "receiver");
    CProbe* sky = new CProbe(smgr, skyType, &order, "sky");
    receiver->drop();
    sky->drop();

    makeRenderer();
    renderer->setSceneManager(smgr); // registers nodes of every kind, the sky too
    ASSERT_EQ(renderer->getShader()->getEntries().size(), 2u);
    renderer->addExcludedNodeType(skyType);
    EXPECT_EQ(renderer->getShader()->getEntries().size(), 1u);

    device->run();
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    renderer->renderShadowMaps();
    const std::vector<std::string> castersDrawn = order;
    order.clear();
    renderer->renderScene();
    driver->endScene();
    EXPECT_EQ(std::count(castersDrawn.begin(), castersDrawn.end(), "sky"), 0);
    EXPECT_GE(std::count(castersDrawn.begin(), castersDrawn.end(), "receiver"), 1);
    ASSERT_EQ(order, (std::vector<std::string>{"sky", "receiver"}));
    EXPECT_EQ(sky->getMaterial(0).MaterialType, video::EMT_SOLID);
}

// Every uniform the callback sets exists in the program of its pass with the setter's type,
// and every active uniform of the built-in programs is one the callback sets.
TEST_F(ShadowGl, UniformContract)
{
    makeRenderer();
    video::ITexture* red = solidTexture(driver, "red", video::SColor(255, 255, 0, 0));
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 14, -12), core::vector3df(0, 0, 0));
    addPlane(smgr, {0, 0, 0}, grey);
    addBox(smgr, {0, 4, 0}, grey);
    addBox(smgr, {3, 4, 0}, red)->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
    scene::IMesh* flat = smgr->getGeometryCreator()->createPlaneMesh(core::dimension2df(4, 4));
    scene::IMesh* mesh = smgr->getMeshManipulator()->createMeshWith2TCoords(flat);
    flat->drop();
    scene::IMeshSceneNode* lightmapped = smgr->addMeshSceneNode(mesh, nullptr, -1, {-5, 0.5f, 0});
    mesh->drop();
    lightmapped->setMaterialTexture(0, grey);
    lightmapped->setMaterialTexture(1, grey);
    lightmapped->setMaterialType(video::EMT_LIGHTMAP);
    renderer->addNode(smgr->getRootSceneNode());

    vostrel::shaders::CGouraudShadowCallback* callback = renderer->getShader()->getCallback();
    callback->clearFailedUniforms();
    callback->clearSetUniforms();
    callback->keepSetValues(true);
    frame(renderer);
    EXPECT_TRUE(callback->getFailedUniforms().empty()) << callback->getFailedUniforms().front();

    // The values, by program: the sampler units match the layers the renderer binds (the
    // two-layer receiver's colour atlas on the fifth unit), the receivers get all three cascade
    // matrices, the map size and the shadow mode.
    auto valueOf = [&](const char* program, const char* name) {
        const std::vector<f32>* values = callback->getSetValue(program, name);
        return values != nullptr ? *values : std::vector<f32>();
    };
    const struct
    {
        const char* program;
        const char* name;
        std::vector<f32> value;
    } expectedValues[] = {
        {"depth", "uDiffuseMap", {0}},
        {"depth", "uIsTransparent", {0}},
        {"depth", "uAlpha", {1}},
        {"depthTransparent", "uDiffuseMap", {0}},
        {"depthTransparent", "uIsTransparent", {1}},
        {"color", "uDiffuseMap", {0}},
        {"receiver", "uDiffuseMap", {0}},
        {"receiver", "uShadowMap", {1}},
        {"receiver", "uShadowMapTrans", {2}},
        {"receiver", "uShadowColorMap", {3}},
        {"receiver", "uShadowMode", {2}},
        {"receiver", "uShadowMapSize", {static_cast<f32>(renderer->getShader()->getShadowMapSize())}},
        {"receiver2Layer", "uDiffuseMap1", {0}},
        {"receiver2Layer", "uDiffuseMap2", {1}},
        {"receiver2Layer", "uShadowMap", {2}},
        {"receiver2Layer", "uShadowMapTrans", {3}},
        {"receiver2Layer", "uShadowColorMap", {4}},
        {"receiver2Layer", "uHas2TCoords", {1}},
        {"receiver2Layer", "uShadowMode", {2}},
    };
    for (const auto& expected : expectedValues)
        EXPECT_EQ(valueOf(expected.program, expected.name), expected.value) << expected.program << " " << expected.name;
    for (const char* program : {"receiver", "receiver2Layer"})
        for (int k = 0; k < 3; ++k)
        {
            const std::string name = "uLightViewProj" + std::to_string(k);
            const f32* matrix = callback->lightMatrices[k].pointer();
            EXPECT_EQ(valueOf(program, name.c_str()), std::vector<f32>(matrix, matrix + 16)) << program << " " << name;
        }
    EXPECT_NE(callback->lightMatrices[0], callback->lightMatrices[1]) << "the cascades have matrices of their own";
    EXPECT_NE(callback->lightMatrices[1], callback->lightMatrices[2]);
    callback->keepSetValues(false);

    // Active uniforms of the built-in texts, compiled here with OpenGL itself.
    using namespace vostrel::shaders;
    struct SProgram
    {
        const char* vertex;
        const char* fragment;
        std::vector<std::string> names;
    };
    const std::vector<std::string> receiver = {
        "uWorld",         "uWorldViewProj", "uLightViewProj0", "uLightViewProj1", "uLightViewProj2", "uLightDir",
        "uLightColor",    "uAmbientColor",  "uDiffuseMap",     "uShadowMap",      "uShadowMapTrans", "uShadowColorMap",
        "uIsTransparent", "uAlpha",         "uShadowMode",     "uShadowMapSize"};
    std::vector<std::string> twoLayer = receiver;
    twoLayer.erase(std::remove_if(twoLayer.begin(), twoLayer.end(),
                                  [](const std::string& n) {
                                      return n == "uDiffuseMap" || n == "uIsTransparent" || n == "uAlpha";
                                  }),
                   twoLayer.end());
    twoLayer.insert(twoLayer.end(), {"uHas2TCoords", "uDiffuseMap1", "uDiffuseMap2"});
    const SProgram programs[] = {
        {CasterVertexProgram,
         DepthFragmentProgram,
         {"uLightViewProj", "uWorld", "uDiffuseMap", "uIsTransparent", "uAlpha"}},
        {CasterVertexProgram, ColorShadowFragmentProgram, {"uLightViewProj", "uWorld", "uDiffuseMap", "uAlpha"}},
        {ReceiverVertexProgram, ReceiverFragmentProgram, receiver},
        {Receiver2LayerVertexProgram, Receiver2LayerFragmentProgram, twoLayer},
    };
    using PCreateShader = GLuint (*)(GLenum);
    using PShaderSource = void (*)(GLuint, GLsizei, const char* const*, const GLint*);
    using PCompile = void (*)(GLuint);
    using PCreateProgram = GLuint (*)();
    using PAttach = void (*)(GLuint, GLuint);
    using PGetProgramiv = void (*)(GLuint, GLenum, GLint*);
    using PGetActiveUniform = void (*)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, char*);
    auto proc = [](const char* name) { return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)); };
    auto createShader = reinterpret_cast<PCreateShader>(proc("glCreateShader"));
    auto shaderSource = reinterpret_cast<PShaderSource>(proc("glShaderSource"));
    auto compile = reinterpret_cast<PCompile>(proc("glCompileShader"));
    auto createProgram = reinterpret_cast<PCreateProgram>(proc("glCreateProgram"));
    auto attach = reinterpret_cast<PAttach>(proc("glAttachShader"));
    auto link = reinterpret_cast<PCompile>(proc("glLinkProgram"));
    auto getProgramiv = reinterpret_cast<PGetProgramiv>(proc("glGetProgramiv"));
    auto activeUniform = reinterpret_cast<PGetActiveUniform>(proc("glGetActiveUniform"));
    ASSERT_TRUE(createShader && shaderSource && compile && createProgram && attach && link && getProgramiv &&
                activeUniform);
    for (const SProgram& p : programs)
    {
        GLuint program = createProgram();
        for (auto [type, text] : {std::make_pair(GLenum(0x8B31), p.vertex), std::make_pair(GLenum(0x8B30), p.fragment)})
        {
            GLuint shader = createShader(type);
            shaderSource(shader, 1, &text, nullptr);
            compile(shader);
            attach(program, shader);
        }
        link(program);
        GLint linked = 0;
        getProgramiv(program, 0x8B82 /* GL_LINK_STATUS */, &linked);
        ASSERT_EQ(linked, 1);
        GLint count = 0;
        getProgramiv(program, 0x8B86 /* GL_ACTIVE_UNIFORMS */, &count);
        for (GLint i = 0; i < count; ++i)
        {
            char name[128] = {};
            GLint size = 0;
            GLenum type = 0;
            activeUniform(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
            EXPECT_NE(type, GLenum(0x8B56)) << name << " is a bool uniform";
            EXPECT_NE(std::find(p.names.begin(), p.names.end(), name), p.names.end()) << name << " is never set";
        }
        // And the other way round: the callback sets each uniform these programs use.
        const auto& set = callback->getSetUniforms();
        for (const std::string& name : p.names)
            EXPECT_NE(std::find(set.begin(), set.end(), name), set.end()) << name << " is used but never set";
    }
}

// A caster that moves alone (a falling coin) is drawn again only in the atlas areas of its old
// and its new place; the picture equals the one drawn from atlases made whole, frame by frame,
// for an opaque and for a transparent caster, with the shadows the others cast left in place.
TEST_F(ShadowGl, AMovingCasterRedrawsOnlyItsAreasWithTheSamePicture)
{
    struct SCase
    {
        const char* name;
        bool transparent;
        core::vector3df step;
    };
    const SCase cases[] = {
        {"opaque_falling", false, {0, -0.7f, 0}},
        {"opaque_sideways", false, {0.9f, 0, 0.3f}},
        {"transparent_falling", true, {0, -0.7f, 0}},
    };
    makeRenderer();
    CShader* shader = renderer->getShader();
    video::ITexture* red = solidTexture(driver, "red_mover", video::SColor(255, 255, 0, 0));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        smgr->clear();
        renderer->clearNodes();
        addPlane(smgr, {0, 0, 0}, grey);
        // Casters that stay: their shadows overlap the mover's path.
        addBox(smgr, {-1.5f, 2, 0}, grey);
        scene::IMeshSceneNode* tinted = addBox(smgr, {2.5f, 1.5f, 1}, red);
        tinted->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
        scene::IMeshSceneNode* mover = addBox(smgr, {0, 6, 0}, c.transparent ? red : grey);
        if (c.transparent)
            mover->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
        smgr->addCameraSceneNode(nullptr, core::vector3df(0, 14, -12), core::vector3df(0, 0, 0));
        renderer->addNode(smgr->getRootSceneNode());
        frame(renderer);

        int differing = 0;
        int worst = 0;
        const irr::u32 partialBefore = shader->getPartialRedraws();
        const irr::u32 fullBefore = shader->getFullRedraws();
        for (int i = 0; i < 6; ++i)
        {
            mover->setPosition(mover->getPosition() + c.step);
            const std::vector<unsigned char> partial = frame(renderer, i == 5 ? std::string("moving_") + c.name : "");
            shader->invalidateShadowMaps();
            const std::vector<unsigned char> whole = frame(renderer);
            ASSERT_EQ(partial.size(), whole.size());
            for (size_t k = 0; k < partial.size(); ++k)
            {
                const int d = std::abs(int(partial[k]) - int(whole[k]));
                worst = std::max(worst, d);
                differing += d > 2 ? 1 : 0;
            }
        }
        EXPECT_EQ(shader->getPartialRedraws() - partialBefore, 6u) << "every moved frame drew the areas only";
        EXPECT_EQ(shader->getFullRedraws() - fullBefore, 6u);
        EXPECT_EQ(differing, 0) << "largest difference " << worst;
        // The mover's shadow is on the plane, so the comparison covers it.
        const core::vector3df shadow = shadowPoint(mover->getPosition(), 0);
        const std::vector<unsigned char> pixels = frame(renderer);
        const SRgb onShadow = meanAt(pixels, Width, Height, screenOf(shadow));
        const SRgb lit = meanAt(pixels, Width, Height, screenOf(shadow + core::vector3df(-6, 0, -4)));
        EXPECT_NE(onShadow.sum(), lit.sum());
    }
}

// The atlases cost the driver atlas size squared times four bytes each: none is made before
// the first shadow pass, and the transparent-depth and colour atlases wait for the first
// transparent caster. The frame that makes them draws the same picture as one drawn from
// atlases made whole, with the coloured shadow in it.
TEST_F(ShadowGl, TheAtlasesAreMadeWhenFirstNeeded)
{
    makeRenderer();
    CShader* shader = renderer->getShader();
    EXPECT_EQ(shader->getDepthAtlas(), nullptr) << "made before the first shadow pass";
    EXPECT_EQ(shader->getTransDepthAtlas(), nullptr);
    EXPECT_EQ(shader->getColorAtlas(), nullptr);

    video::ITexture* red = solidTexture(driver, "red_late", video::SColor(255, 255, 0, 0));
    addPlane(smgr, {0, 0, 0}, grey);
    const core::vector3df glassAt(1.5f, 4, 0);
    addBox(smgr, {-2.5f, 3, 0}, grey);
    scene::IMeshSceneNode* glass = addBox(smgr, glassAt, red);
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 14, -12), core::vector3df(0, 0, 0));
    renderer->addNode(smgr->getRootSceneNode());
    frame(renderer);
    frame(renderer);
    ASSERT_NE(shader->getDepthAtlas(), nullptr);
    EXPECT_EQ(shader->getDepthAtlas()->getSize(), core::dimension2du(static_cast<u32>(shader->getShadowMapSize()),
                                                                     static_cast<u32>(shader->getShadowMapSize())));
    EXPECT_EQ(shader->getTransDepthAtlas(), nullptr) << "made without a transparent caster";
    EXPECT_EQ(shader->getColorAtlas(), nullptr);
    EXPECT_EQ(shader->getCallback()->shadowMode, 1) << "the receivers would read the missing atlases";

    // The box turns to red glass, as the coins do at the end of a game.
    glass->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
    renderer->updateNodeMaterials(glass);
    const std::vector<unsigned char> late = frame(renderer, "late_transparent_atlases");
    EXPECT_NE(shader->getTransDepthAtlas(), nullptr);
    EXPECT_NE(shader->getColorAtlas(), nullptr);
    shader->invalidateShadowMaps();
    const std::vector<unsigned char> whole = frame(renderer);
    ASSERT_EQ(late.size(), whole.size());
    int differing = 0;
    int worst = 0;
    for (size_t k = 0; k < late.size(); ++k)
    {
        const int d = std::abs(int(late[k]) - int(whole[k]));
        worst = std::max(worst, d);
        differing += d > 2 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "largest difference " << worst;
    const SRgb tinted = meanAt(late, Width, Height, screenOf(shadowPoint(glassAt, 0)));
    const SRgb lit = meanAt(late, Width, Height, screenOf(shadowPoint(glassAt, 0) + core::vector3df(4, 0, -3)));
    EXPECT_GT(tinted.r, tinted.g + 30) << tinted.r << "," << tinted.g << "," << tinted.b;
    EXPECT_LT(tinted.g, lit.g - 30) << "no coloured shadow";
}

// A renderer prepared between frames (as the program does at its menu) makes no texture and
// no material in its frames, the one with the first transparent caster included (the coins at
// the end of a game), and draws the pictures of a renderer that was never prepared: what the
// preparation drew (a transparent copy of a node) is gone from the atlases.
TEST_F(ShadowGl, APreparedRendererMakesNothingInItsFramesAndDrawsTheSamePictures)
{
    makeRenderer();
    CShader* shader = renderer->getShader();
    video::ITexture* red = solidTexture(driver, "red_prepared", video::SColor(255, 255, 0, 0));
    addPlane(smgr, {0, 0, 0}, grey);
    const core::vector3df glassAt(1.5f, 4, 0);
    addBox(smgr, {-2.5f, 3, 0}, grey);
    scene::IMeshSceneNode* glass = addBox(smgr, glassAt, red);
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 14, -12), core::vector3df(0, 0, 0));
    renderer->addNode(smgr->getRootSceneNode());
    const u32 nodesBefore = smgr->getRootSceneNode()->getChildren().size();
    int steps = 0;
    while (renderer->prepare() && steps < 10)
        ++steps;
    EXPECT_FALSE(renderer->prepare()) << "the preparation ends";
    EXPECT_NE(shader->getTransDepthAtlas(), nullptr);
    EXPECT_NE(shader->getColorAtlas(), nullptr);
    EXPECT_EQ(smgr->getRootSceneNode()->getChildren().size(), nodesBefore) << "the copy stayed in the scene";
    EXPECT_EQ(shader->getEntries().size(), 3u);

    CSceneRenderer_AiShader* fresh = new CSceneRenderer_AiShader(device);
    fresh->setCascadeExtent(0, 75.0f);
    fresh->setCascadeExtent(1, 100.0f);
    fresh->setCascadeExtent(2, 500.0f);
    fresh->setLightDirection(light);
    fresh->setAmbientColor(video::SColor(255, 160, 160, 160));
    fresh->addNode(smgr->getRootSceneNode());
    auto compare = [&](const char* what) -> std::vector<unsigned char> {
        SCOPED_TRACE(what);
        const u32 textures = driver->getTextureCount();
        const u32 materials = driver->getMaterialRendererCount();
        const std::vector<unsigned char> prepared = frame(renderer, std::string("prepared_") + what);
        EXPECT_EQ(driver->getTextureCount(), textures) << "a frame made a texture";
        EXPECT_EQ(driver->getMaterialRendererCount(), materials) << "a frame made a material";
        const std::vector<unsigned char> reference = frame(fresh);
        EXPECT_EQ(prepared.size(), reference.size());
        if (prepared.size() != reference.size())
            return prepared;
        int differing = 0;
        int worst = 0;
        for (size_t k = 0; k < prepared.size(); ++k)
        {
            const int d = std::abs(int(prepared[k]) - int(reference[k]));
            worst = std::max(worst, d);
            differing += d > 2 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << "largest difference " << worst;
        return prepared;
    };
    compare("opaque");
    // The box turns to red glass, as the coins do at the end of a game.
    glass->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
    renderer->updateNodeMaterials(glass);
    fresh->updateNodeMaterials(glass);
    const std::vector<unsigned char> late = compare("glass");
    const SRgb tinted = meanAt(late, Width, Height, screenOf(shadowPoint(glassAt, 0)));
    EXPECT_GT(tinted.r, tinted.g + 30) << "no coloured shadow " << tinted.r << "," << tinted.g << "," << tinted.b;
    fresh->drop();
}

// The driver keeps of the renderer's programs only what drawing needs: no shader objects stay
// attached to its linked programs. The pictures of the other cases are drawn after the same
// release.
TEST_F(ShadowGl, ProgramsKeepNothingBeyondWhatDrawingNeeds)
{
    makeRenderer();
    CShader* shader = renderer->getShader();
    std::vector<s32> types;
    for (int i = 0; i < CShader::MaterialCount; ++i)
        types.push_back(shader->getMaterialType(i));
    EXPECT_EQ(vostrel::render::releaseProgramMemory(driver, types), 0u) << "the renderer's shader objects stayed";

    // A material made afterwards keeps its two shader objects until released.
    const s32 late = driver->getGPUProgrammingServices()->addHighLevelShaderMaterial(
        "void main() { gl_Position = ftransform(); }", "main", video::EVST_VS_1_1,
        "void main() { gl_FragColor = vec4(1.0); }", "main", video::EPST_PS_2_0, nullptr, video::EMT_SOLID);
    ASSERT_GE(late, 0);
    EXPECT_EQ(vostrel::render::releaseProgramMemory(driver, {late}), 2u);
    EXPECT_EQ(vostrel::render::releaseProgramMemory(driver, {late}), 0u);
}

// The sky's faces live in the driver alone: every upload writes a face whole, so the engine
// keeps no copy of it, nor does the sky once the worker's faces are uploaded, and the driver's
// texture holds exactly the face the sky computed (the first faces, made at once, and an update
// from the worker).
TEST(SkyGl, FacesAreUploadedWholeAndKeptOnlyByTheDriver)
{
    CLogCatcher log;
    IrrlichtDevice* device = openDevice(&log);
    ASSERT_NE(device, nullptr);
    scene::ISceneManager* smgr = device->getSceneManager();
    const u32 size = 64;
    auto* sky = new vostrel::scene::CVostrelSkyBox(smgr->getRootSceneNode(), smgr, -1, 9.5f, 45, 0.3f, size);
    sky->drop();
    auto expectFaces = [&](const char* what) {
        SCOPED_TRACE(what);
        std::vector<u32> expected;
        std::vector<u32> held(size * size);
        for (u32 f = 0; f < 6; ++f)
        {
            video::ITexture* texture = sky->getFaceTexture(f);
            ASSERT_NE(texture, nullptr);
            EXPECT_FALSE(vostrel::releaseTextureImage(texture)) << "the engine kept a copy of face " << f;
            vostrel::scene::CVostrelSkyBox::renderFace(vostrel::scene::CVostrelSkyBox::faceCorners()[f],
                                                       sky->getStars(), f, sky->getTimeOfDay(), 45, 0.3f, size,
                                                       expected);
            glBindTexture(GL_TEXTURE_2D, vostrel::shaders::openGLTextureName(texture));
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, held.data());
            EXPECT_TRUE(held == expected) << "face " << f << " differs from the computed face";
        }
    };
    expectFaces("first faces");
    sky->setTimeOfDay(17.25f);
    sky->waitForUpdate();
    ASSERT_TRUE(sky->hasReadyFaces());
    sky->uploadFaces();
    expectFaces("an update");
    for (u32 f = 0; f < 6; ++f)
        EXPECT_TRUE(sky->copyReadyImage(f).empty()) << "the sky kept its computed face " << f << " after the upload";
    device->drop();
}

// Materials come from the archive's eight files only when all eight exist; the built-in
// texts otherwise. A file set whose programs do not compile leaves the renderer unusable.
TEST_F(ShadowGl, ShaderFilesAreUsedOnlyAsACompleteSet)
{
    const char* const files[8] = {"gouraud_depth.vert",           "gouraud_depth.frag",
                                  "gouraud_color_shadow.vert",    "gouraud_color_shadow.frag",
                                  "gouraud_receiver.vert",        "gouraud_receiver.frag",
                                  "gouraud_receiver_2layer.vert", "gouraud_receiver_2layer.frag"};
    const std::string magentaReceiver = "#version 120\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n";
    struct SCase
    {
        const char* name;
        int fileCount;
        bool broken;
        bool fromFiles;
        bool usable;
        bool magenta;
    };
    const SCase cases[] = {
        {"eight_files", 8, false, true, true, true},
        {"seven_files", 7, false, false, true, false},
        {"broken_files", 8, true, true, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        char pattern[] = "/tmp/drozzle-shaders-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string root = pattern;
        ASSERT_EQ(std::system(("mkdir -p '" + root + "/data/shaders_ai'").c_str()), 0);
        for (int i = 0; i < c.fileCount; ++i)
        {
            // The archive's own programs, with a receiver that paints magenta.
            std::ifstream in(std::string(DROZZLE_SOURCE_DIR) + "/data/shaders_ai/" + files[i]);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_FALSE(text.empty()) << files[i];
            if (std::string(files[i]) == "gouraud_receiver.frag")
                text = magentaReceiver;
            if (c.broken && std::string(files[i]) == "gouraud_depth.frag")
                text = "#version 120\nvoid main() { this is not glsl }\n";
            std::ofstream(root + "/data/shaders_ai/" + files[i]) << text;
        }
        ASSERT_TRUE(device->getFileSystem()->addFileArchive(root.c_str(), false, false, io::EFAT_FOLDER));

        CSceneRenderer_AiShader* local = new CSceneRenderer_AiShader(device);
        EXPECT_EQ(local->getShader()->materialsFromFiles(), c.fromFiles);
        EXPECT_EQ(local->getShader()->isUsable(), c.usable);
        if (c.usable)
        {
            for (int i = 0; i < 6; ++i)
                EXPECT_GE(local->getShader()->getMaterialType(i), 0) << i;
            smgr->clear();
            smgr->addCameraSceneNode(nullptr, core::vector3df(0, 14, -12), core::vector3df(0, 0, 0));
            addPlane(smgr, {0, 0, 0}, grey);
            local->addNode(smgr->getRootSceneNode());
            const std::vector<unsigned char> pixels = frame(local);
            const SRgb centre = meanAt(pixels, Width, Height, screenOf({0, 0, 0}));
            const bool magenta = centre.r > 200 && centre.g < 40 && centre.b > 200;
            EXPECT_EQ(magenta, c.magenta) << centre.r << "," << centre.g << "," << centre.b;
        }
        local->drop();
        device->getFileSystem()->removeFileArchive(device->getFileSystem()->getFileArchiveCount() - 1);
        EXPECT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
    }
}

// The game scene at 1280 x 720 (twelve coins in the board, one falling through column 3, and
// at the end one coin turned to glass as at game over) draws the picture of the reference
// programs in tests/render/gl/reference_shaders (the receivers before their lookups were cut
// down), every channel within 2: with the archive's programs and with the built-in texts.
TEST(ShadowGlGame, GamePictureMatchesTheReferencePrograms)
{
    const s32 width = 1280, height = 720;
    CLogCatcher log;
    IrrlichtDevice* device = openDevice(&log, width, height);
    ASSERT_NE(device, nullptr);
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    io::IFileSystem* files = device->getFileSystem();
    // Searched first while the reference renderer is made.
    ASSERT_TRUE(
        files->addFileArchive(DROZZLE_SOURCE_DIR "/tests/render/gl/reference_shaders", false, false, io::EFAT_FOLDER));
    ASSERT_TRUE(files->addFileArchive(DROZZLE_DATA_ARCHIVE, true, false, io::EFAT_ZIP));
    ASSERT_TRUE(smgr->loadScene("data/scenes/drozzle.xml"));
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, -1, -15), core::vector3df(0, -1, 0));
    scene::ISceneNode* column3 = smgr->getSceneNodeFromName("Column3");
    scene::ISceneNode* chip = smgr->getSceneNodeFromName("ChipPlayer1");
    ASSERT_TRUE(column3 != nullptr && chip != nullptr);
    for (int i = 0; i < 12; ++i)
    {
        scene::ISceneNode* source = smgr->getSceneNodeFromName(i % 2 == 0 ? "ChipPlayer1" : "ChipPlayer2");
        scene::ISceneNode* column = smgr->getSceneNodeFromName(("Column" + std::to_string(i % 7)).c_str());
        ASSERT_TRUE(source != nullptr && column != nullptr);
        scene::ISceneNode* coin = source->clone();
        coin->setPosition(core::vector3df(column->getPosition().X, -4.0f + 1.2f * (i / 7), 0));
        coin->setVisible(true);
    }
    scene::ISceneNode* falling = chip->clone();
    falling->setVisible(false);
    const video::E_MATERIAL_TYPE fallingType = falling->getMaterial(0).MaterialType;

    // The pictures of one renderer: still, the coin at four heights, the coin as glass.
    auto pictures = [&](bool expectFiles) {
        CSceneRenderer_AiShader* r = new CSceneRenderer_AiShader(device);
        EXPECT_EQ(r->getShader()->materialsFromFiles(), expectFiles);
        r->setShadowMapSize(2048);
        r->setCascadeExtent(0, 75.0f);
        r->setCascadeExtent(1, 100.0f);
        r->setCascadeExtent(2, 500.0f);
        r->setLightDirection(core::vector3df(0.05f, 0.5f, -0.3f));
        r->setAmbientColor(video::SColor(255, 160, 160, 160));
        falling->setVisible(false);
        falling->setMaterialType(fallingType);
        r->addNode(smgr->getRootSceneNode());
        auto shot = [&] {
            for (int i = 0; i < 2; ++i)
            {
                device->run();
                driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
                r->renderShadowMaps();
                r->renderScene();
                std::vector<unsigned char> pixels = readBackBuffer(width, height);
                driver->endScene();
                if (i == 1)
                    return pixels;
            }
            return std::vector<unsigned char>();
        };
        std::vector<std::vector<unsigned char>> shots;
        shots.push_back(shot());
        falling->setVisible(true);
        for (f32 y : {4.1f, 2.0f, -0.1f, -2.5f})
        {
            falling->setPosition(core::vector3df(column3->getPosition().X, y, 0));
            falling->updateAbsolutePosition();
            shots.push_back(shot());
        }
        falling->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
        r->updateNodeMaterials(falling);
        shots.push_back(shot());
        r->drop();
        return shots;
    };
    const char* const names[] = {"still", "falling_41", "falling_20", "falling_-1", "falling_-25", "glass"};
    const std::vector<std::vector<unsigned char>> reference = pictures(true);
    files->removeFileArchive(static_cast<u32>(0));
    const std::vector<std::vector<unsigned char>> fromFiles = pictures(true);
    files->removeFileArchive(static_cast<u32>(0));
    const std::vector<std::vector<unsigned char>> fromTexts = pictures(false);
    ASSERT_EQ(reference.size(), 6u);
    for (const auto* candidate : {&fromFiles, &fromTexts})
        for (size_t k = 0; k < reference.size(); ++k)
        {
            SCOPED_TRACE(std::string(candidate == &fromFiles ? "files, " : "texts, ") + names[k]);
            const std::vector<unsigned char>& want = reference[k];
            const std::vector<unsigned char>& got = (*candidate)[k];
            ASSERT_EQ(want.size(), got.size());
            int differing = 0, worst = 0;
            for (size_t i = 0; i < want.size(); ++i)
            {
                const int d = std::abs(int(want[i]) - int(got[i]));
                worst = std::max(worst, d);
                differing += d > 2 ? 1 : 0;
            }
            EXPECT_EQ(differing, 0) << "largest difference " << worst;
            if (differing > 0)
            {
                writePpm(std::string("game_reference_") + names[k], want, width, height);
                writePpm(std::string("game_") + names[k], got, width, height);
            }
        }
    // The coin's shadow and the glass coin's tint are in the compared pictures.
    EXPECT_NE(reference[1], reference[0]);
    EXPECT_NE(reference[5], reference[4]);
    device->drop();
}

namespace
{
    // A main object with an OpenGL hub in a temporary per-user folder.
    struct MainGl : testing::Test
    {
        std::unique_ptr<testsupport::UserDataFolder> home;
        std::string root;
        void SetUp() override
        {
            vostrel::setAppName("Drozzle_Shader");
            vostrel::setAppFolder("Drozzle");
            vostrel::setAppSubFolder("Drozzle");
            home.reset(new testsupport::UserDataFolder("drozzle-render"));
            root = home->dataHome();
            ASSERT_FALSE(root.empty());
        }
        void TearDown() override
        {
            home.reset(); // the folder goes, $XDG_DATA_HOME is as before
        }
        void writeSetup(const std::string& body)
        {
            const std::string folder = root + "/VostrelGames/Drozzle/Drozzle";
            ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
            std::ofstream(folder + "/setup.xml") << "<?xml version=\"1.0\"?>\n<Drozzle_Shader>\n"
                                                 << body << "</Drozzle_Shader>\n";
        }
    };
}

// The program's set-up installs the shadow renderer and reads the cascade widths of
// "setup.xml"; a missing or unusable key keeps the renderer's own width. The menu's first frame
// is drawn by the engine's renderer: the shadow renderer (its shader compile) comes after it,
// with the sky kept out of its shadows.
TEST_F(MainGl, SetUpInstallsTheShadowRendererWithTheCascadeKeys)
{
    writeSetup("\t<float name=\"shader_cascade0\" value=\"120.5\" />\n"
               "\t<float name=\"shader_cascade2\" value=\"-3\" />\n");
    vostrel::CMainClass main;
    vostrel::data::CDataHub* hub = new vostrel::data::CDataHub(&main, video::EDT_OPENGL);
    main.setDataHub(hub);
    hub->drop();
    vostrel::initApplication(&main);
    EXPECT_NE(hub->getSceneRenderer()->getName(), "AiShader") << "made before the first frame";
    main.runStepsAfterFirstFrame();
    vostrel::render::ISceneRenderer* installed = hub->getSceneRenderer();
    ASSERT_EQ(installed->getName(), "AiShader");
    EXPECT_TRUE(
        static_cast<CSceneRenderer_AiShader*>(installed)->getShader()->isExcludedNodeType(vostrel::scene::VGSB));
    CShader* shader = static_cast<CSceneRenderer_AiShader*>(installed)->getShader();
    EXPECT_FLOAT_EQ(shader->getCascadeExtent(0), 120.5f);
    EXPECT_FLOAT_EQ(shader->getCascadeExtent(1), 2500.0f);
    EXPECT_FLOAT_EQ(shader->getCascadeExtent(2), 16000.0f);
}

// Without OpenGL shaders the set-up leaves the default renderer in place.
TEST_F(MainGl, WithoutShadersTheDefaultRendererStays)
{
    vostrel::CMainClass main;
    vostrel::data::CDataHub* hub = new vostrel::data::CDataHub(&main, video::EDT_NULL);
    main.setDataHub(hub);
    hub->drop();
    vostrel::initSceneRenderer(&main);
    EXPECT_EQ(hub->getSceneRenderer()->getName(), "CSceneRenderer_default");
    bool logged = false;
    for (const auto& line : *main.getLogMessages())
        logged = logged || std::get<1>(line).find(L"without shadows") != std::wstring::npos;
    EXPECT_TRUE(logged);
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::fprintf(stderr, "test_render_gl: no DISPLAY, skipped\n");
        return 77;
    }
    return RUN_ALL_TESTS();
}
