// Frame time of the game scene with the shadow renderer against the default renderer, same
// scene, same run (alternating blocks of frames). Not a test: prints its figures.
//   bench_shadow_renderer [width height frames]   (run from the folder that holds Drozzle.dat)
#include "render/CSceneRenderer_AiShader.h"
#include "render/CSceneRenderer_default.h"
#include "render/CShader.h"
#include <irrlicht.h>
#include <GL/gl.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace irr;

namespace
{
    double timeFrames(IrrlichtDevice* device, vostrel::render::ISceneRenderer* renderer, int frames)
    {
        video::IVideoDriver* driver = device->getVideoDriver();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
        {
            device->run();
            driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
            renderer->renderShadowMaps();
            renderer->renderScene();
            glFinish();
            driver->endScene();
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    }
}

int main(int argc, char** argv)
{
    const u32 width = argc > 2 ? static_cast<u32>(std::atoi(argv[1])) : 1280;
    const u32 height = argc > 2 ? static_cast<u32>(std::atoi(argv[2])) : 720;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 30;
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_OPENGL;
    params.WindowSize = core::dimension2du(width, height);
    params.Bits = 24;
    params.Vsync = false;
    params.LoggingLevel = ELL_WARNING;
    IrrlichtDevice* device = createDeviceEx(params);
    if (device == nullptr)
    {
        std::fprintf(stderr, "no OpenGL device\n");
        return 1;
    }
    scene::ISceneManager* smgr = device->getSceneManager();
    if (!device->getFileSystem()->addFileArchive("Drozzle.dat", true, false, io::EFAT_ZIP) ||
        !smgr->loadScene("data/scenes/drozzle.xml"))
    {
        std::fprintf(stderr, "run from the folder that holds Drozzle.dat\n");
        device->drop();
        return 1;
    }
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, -1, -15), core::vector3df(0, -1, 0));

    vostrel::render::CSceneRenderer_AiShader* shadow = new vostrel::render::CSceneRenderer_AiShader(device);
    shadow->setCascadeExtent(0, 75.0f);
    shadow->setCascadeExtent(1, 100.0f);
    shadow->setCascadeExtent(2, 500.0f);
    shadow->setLightDirection(core::vector3df(0.05f, 0.5f, -0.3f));
    shadow->setAmbientColor(video::SColor(255, 160, 160, 160));
    // Twelve coins in the board, as in a game after a few drops.
    for (int i = 0; i < 12; ++i)
    {
        scene::ISceneNode* chip = smgr->getSceneNodeFromName(i % 2 == 0 ? "ChipPlayer1" : "ChipPlayer2");
        scene::ISceneNode* column = smgr->getSceneNodeFromName(("Column" + std::to_string(i % 7)).c_str());
        if (chip == nullptr || column == nullptr)
            break;
        scene::ISceneNode* coin = chip->clone();
        coin->setPosition(core::vector3df(column->getPosition().X, -4.0f + 1.2f * (i / 7), 0));
        coin->setVisible(true);
    }
    shadow->addNode(smgr->getRootSceneNode());
    vostrel::render::CSceneRenderer_default plain(smgr);

    timeFrames(device, shadow, 3);
    timeFrames(device, &plain, 3);
    double shadowMs = 0, plainMs = 0;
    const int blocks = 3;
    for (int b = 0; b < blocks; ++b)
    {
        shadowMs += timeFrames(device, shadow, frames) / blocks;
        plainMs += timeFrames(device, &plain, frames) / blocks;
    }
    std::printf("game scene %ux%u, %d frames x %d blocks: shadow renderer %.2f ms/frame, default renderer %.2f ms/frame, ratio %.2f\n",
                width, height, frames, blocks, shadowMs, plainMs, shadowMs / plainMs);
    shadow->drop();
    device->drop();
    return 0;
}
