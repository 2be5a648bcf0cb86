// Frame time of the game scene with the shadow renderer against the default renderer, same
// scene, same run, in two cases: the still scene (the shadow maps are reused) and one coin falling
// through the board (it moves every frame, as during every drop). The four cases (each renderer,
// still and falling) take turns in short blocks, round after round, and each case's figure is its
// fastest block: a load that comes and goes on a shared machine, and whatever settles in the
// first seconds after the renderer is prepared, fall on every case alike. (Measured one case
// after the other, the first case measured took up to half as long again as the same case
// measured later.) Each frame is drawn as the game draws it: begin, shadow maps, scene, end,
// without waiting for the driver between the steps (a wait there splits the driver's work into
// pieces the game never makes, and times the frame's clear as part of the shadow maps); the
// driver finishes each frame before the next. Beside the wall time it prints the CPU time of the
// whole process per frame (the software rasteriser's threads included), which a busy machine
// disturbs less. Not a test: prints its figures.
//   bench_shadow_renderer [width height frames [atlas size [rounds]]]   (run from the folder that holds Drozzle.dat)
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
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuMs();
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
            renderer->renderShadowMaps();
            renderer->renderScene();
            driver->endScene();
            glFinish();
        }
        cpuMs = (processCpuMs() - cpuStart) / frames;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    }
}

int main(int argc, char** argv)
{
    const u32 width = argc > 2 ? static_cast<u32>(std::atoi(argv[1])) : 1280;
    const u32 height = argc > 2 ? static_cast<u32>(std::atoi(argv[2])) : 720;
    const int frames = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    const s32 atlas = argc > 4 ? std::atoi(argv[4]) : 2048;
    const int rounds = argc > 5 ? std::max(1, std::atoi(argv[5])) : 12;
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

    // Round after round, one block of each case in turn; each case keeps its fastest block.
    struct SCase
    {
        const char* name;
        vostrel::render::ISceneRenderer* renderer;
        bool moving;
        double wallMs = 1e9;
        double cpuMs = 1e9;
        unsigned fullRedraws = 0;
        unsigned partialRedraws = 0;
    };
    SCase cases[] = {{"shadow renderer, still", shadow, false},
                     {"shadow renderer, one coin falling", shadow, true},
                     {"default renderer, still", &plain, false},
                     {"default renderer, one coin falling", &plain, true}};
    const vostrel::shaders::CShader* shader = shadow->getShader();
    for (int round = 0; round < rounds; ++round)
        for (SCase& c : cases)
        {
            scene::ISceneNode* coin = c.moving ? fallingCoin : nullptr;
            if (fallingCoin != nullptr)
                fallingCoin->setVisible(c.moving);
            // Two frames to change over (the atlases follow the coin's new place or rest).
            timeFrames(device, c.renderer, 2, coin);
            const unsigned full = shader->getFullRedraws(), partial = shader->getPartialRedraws();
            c.wallMs = std::min(c.wallMs, timeFrames(device, c.renderer, frames, coin));
            c.cpuMs = std::min(c.cpuMs, cpuMs);
            c.fullRedraws += shader->getFullRedraws() - full;
            c.partialRedraws += shader->getPartialRedraws() - partial;
        }
    std::printf("game scene %ux%u, atlas %d, %d rounds of %d frames per case, fastest block:\n", width, height, atlas,
                rounds, frames);
    for (const SCase& c : cases)
    {
        std::printf("  %-36s %6.2f ms/frame, CPU time %6.2f ms/frame", c.name, c.wallMs, c.cpuMs);
        if (c.renderer == shadow)
            std::printf(" (atlases drawn again: %u whole, %u in part, in %d frames)", c.fullRedraws, c.partialRedraws,
                        rounds * frames);
        std::printf("\n");
    }
    std::printf("ratios shadow/default: still %.2f, one coin falling %.2f (CPU time: still %.2f, one coin falling "
                "%.2f)\n",
                cases[0].wallMs / cases[2].wallMs, cases[1].wallMs / cases[3].wallMs, cases[0].cpuMs / cases[2].cpuMs,
                cases[1].cpuMs / cases[3].cpuMs);
    std::printf("ratios still/falling: shadow renderer %.2f (CPU time %.2f), default renderer %.2f (CPU time %.2f)\n",
                cases[0].wallMs / cases[1].wallMs, cases[0].cpuMs / cases[1].cpuMs, cases[2].wallMs / cases[3].wallMs,
                cases[2].cpuMs / cases[3].cpuMs);
    std::fflush(stdout);
    shadow->drop();
    device->drop();
    return 0;
}
