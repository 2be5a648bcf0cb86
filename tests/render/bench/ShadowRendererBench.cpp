// Frame time of the game scene with the shadow renderer against the default renderer, same
// scene, same run (alternating blocks of frames), in two cases: the still scene (the shadow maps
// are reused) and one coin falling through the board (it moves every frame, as during every
// drop). Beside the wall time it prints the CPU time of the whole process per frame (the
// software rasteriser's threads included), which a busy machine disturbs less. Not a test:
// prints its figures.
//   bench_shadow_renderer [width height frames [atlas size]]   (run from the folder that holds Drozzle.dat)
#include "render/CSceneRenderer_AiShader.h"
#include "render/CSceneRenderer_default.h"
#include "render/CShader.h"
#include <irrlicht.h>
#include <GL/gl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>

using namespace irr;

namespace
{
    double shadowPassMs = 0;
    double cpuMs = 0;

    double processCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    }

    // With a falling coin, the coin moves down a column by a step per frame and starts at the
    // top again below the board.
    double timeFrames(IrrlichtDevice* device, vostrel::render::ISceneRenderer* renderer, int frames,
                      scene::ISceneNode* fallingCoin = nullptr)
    {
        video::IVideoDriver* driver = device->getVideoDriver();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuMs();
        shadowPassMs = 0;
        for (int i = 0; i < frames; ++i)
        {
            if (fallingCoin != nullptr)
            {
                core::vector3df position = fallingCoin->getPosition();
                position.Y = position.Y < -4.0f ? 5.0f : position.Y - 0.3f;
                fallingCoin->setPosition(position);
                fallingCoin->updateAbsolutePosition();
            }
            device->run();
            driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
            const auto before = std::chrono::steady_clock::now();
            renderer->renderShadowMaps();
            glFinish();
            shadowPassMs +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count() / frames;
            renderer->renderScene();
            glFinish();
            driver->endScene();
        }
        cpuMs = (processCpuMs() - cpuStart) / frames;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    }
}

int main(int argc, char** argv)
{
    const u32 width = argc > 2 ? static_cast<u32>(std::atoi(argv[1])) : 1280;
    const u32 height = argc > 2 ? static_cast<u32>(std::atoi(argv[2])) : 720;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 40;
    const s32 atlas = argc > 4 ? std::atoi(argv[4]) : 2048;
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
    shadow->setShadowMapSize(atlas);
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
    // The falling coin, above column 3 (hidden in the still case).
    scene::ISceneNode* fallingCoin = nullptr;
    scene::ISceneNode* column3 = smgr->getSceneNodeFromName("Column3");
    if (scene::ISceneNode* chip = smgr->getSceneNodeFromName("ChipPlayer1"))
    {
        fallingCoin = chip->clone();
        fallingCoin->setPosition(core::vector3df(column3 != nullptr ? column3->getPosition().X : 0.0f, 5.0f, 0));
        fallingCoin->setVisible(false);
    }
    shadow->addNode(smgr->getRootSceneNode());
    // Prepared as the program prepares it at its menu (all three atlases made).
    for (int step = 0; step < 10 && shadow->prepare(); ++step)
    {}
    vostrel::render::CSceneRenderer_default plain(smgr);

    // The fastest of several alternating blocks per case: the machine may be shared.
    const int blocks = 5;
    double ratios[2] = {0, 0};
    double cpuRatios[2] = {0, 0};
    for (int moving = 0; moving < 2; ++moving)
    {
        scene::ISceneNode* coin = moving != 0 ? fallingCoin : nullptr;
        if (fallingCoin != nullptr)
            fallingCoin->setVisible(moving != 0);
        timeFrames(device, shadow, 3, coin);
        timeFrames(device, &plain, 3, coin);
        double shadowMs = 1e9, plainMs = 1e9, mapsMs = 1e9, shadowCpuMs = 1e9, plainCpuMs = 1e9;
        for (int b = 0; b < blocks; ++b)
        {
            shadowMs = std::min(shadowMs, timeFrames(device, shadow, frames, coin));
            mapsMs = std::min(mapsMs, shadowPassMs);
            shadowCpuMs = std::min(shadowCpuMs, cpuMs);
            plainMs = std::min(plainMs, timeFrames(device, &plain, frames, coin));
            plainCpuMs = std::min(plainCpuMs, cpuMs);
        }
        ratios[moving] = shadowMs / plainMs;
        cpuRatios[moving] = shadowCpuMs / plainCpuMs;
        std::printf("game scene %ux%u, atlas %d, %s, %d frames x %d blocks: shadow renderer %.2f ms/frame, default "
                    "renderer %.2f ms/frame, ratio %.2f (shadow maps %.2f ms of it)\n",
                    width, height, atlas, moving != 0 ? "one coin falling" : "still", frames, blocks, shadowMs, plainMs,
                    ratios[moving], mapsMs);
        std::printf("  CPU time per frame: shadow renderer %.2f ms, default renderer %.2f ms, ratio %.2f\n",
                    shadowCpuMs, plainCpuMs, cpuRatios[moving]);
    }
    std::printf("ratios: still %.2f, one coin falling %.2f (CPU time: still %.2f, one coin falling %.2f)\n", ratios[0],
                ratios[1], cpuRatios[0], cpuRatios[1]);
    std::fflush(stdout);
    shadow->drop();
    device->drop();
    return 0;
}
