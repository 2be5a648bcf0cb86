// Cost of the procedural sky: the worker's face computation and the main thread's upload.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>
#include <irrlicht.h>
#include <GL/gl.h>
#include "scene/CVostrelSkyBox.h"

using vostrel::scene::CVostrelSkyBox;

namespace
{
    // One face image at the size given as the benchmark's argument, at the time and cloudiness.
    void face(benchmark::State& state, float time, float cloudiness)
    {
        const unsigned size = static_cast<unsigned>(state.range(0));
        std::vector<vostrel::scene::SSkyStar> stars;
        CVostrelSkyBox::generateStars(stars);
        std::vector<irr::u32> pixels;
        for (auto _ : state)
        {
            // Face 0 looks at the noon sun; face 4 is the zenith (clouds are densest there).
            CVostrelSkyBox::renderFace(CVostrelSkyBox::faceCorners()[0], stars, 0, time, 45, cloudiness, size, pixels);
            benchmark::DoNotOptimize(pixels.data());
        }
        state.SetItemsProcessed(static_cast<int64_t>(size) * size * state.iterations()); // pixels
    }
    void FaceNoonClear(benchmark::State& state) { face(state, 12, 0); }
    void FaceNoonCloudy(benchmark::State& state) { face(state, 12, 0.6f); }
    void FaceNightStars(benchmark::State& state) { face(state, 0, 0); }
    BENCHMARK(FaceNoonClear)->Arg(64)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
    BENCHMARK(FaceNoonCloudy)->Arg(64)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
    BENCHMARK(FaceNightStars)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

    // Destroying the node while its worker computes the faces (a third into the first face at the
    // size given): the destructor waits for the current face only. Each iteration times one face
    // on this thread beside the destruction; "stop_per_face" is the destruction's time in faces
    // (about 1 or less; a worker that finished the whole set would show about 5).
    void StopMidComputation(benchmark::State& state)
    {
        const unsigned size = static_cast<unsigned>(state.range(0));
        irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
        irr::scene::ISceneManager* smgr = device->getSceneManager();
        std::vector<vostrel::scene::SSkyStar> stars;
        CVostrelSkyBox::generateStars(stars);
        std::vector<irr::u32> pixels;
        double faceSeconds = 0, stopSeconds = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            const auto faceStart = std::chrono::steady_clock::now();
            CVostrelSkyBox::renderFace(CVostrelSkyBox::faceCorners()[0], stars, 0, 3, 45, 0.5f, size, pixels);
            const auto face = std::chrono::steady_clock::now() - faceStart;
            faceSeconds += std::chrono::duration<double>(face).count();
            auto* sky = new CVostrelSkyBox(smgr->getRootSceneNode(), smgr, -1, 12, 45, 0, size);
            sky->drop();
            sky->setSkyParameters(3, 45, 0.5f);
            while (!sky->isUpdating())
                ;
            std::this_thread::sleep_for(face / 3);
            const auto stopStart = std::chrono::steady_clock::now();
            state.ResumeTiming();
            smgr->getRootSceneNode()->removeAll();
            stopSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - stopStart).count();
        }
        state.counters["stop_per_face"] = faceSeconds > 0 ? stopSeconds / faceSeconds : 0;
        device->drop();
    }
    BENCHMARK(StopMidComputation)->Arg(384)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(10);

    // One frame on the main thread (begin, draw the scene, end, and wait for OpenGL), either with
    // six fresh faces to copy into the textures first (upload = 1) or without (upload = 0). The
    // difference is what an update costs the frame.
    void Frame(benchmark::State& state)
    {
        const char* display = std::getenv("DISPLAY");
        irr::IrrlichtDevice* device = nullptr;
        if (display != nullptr && *display != 0)
        {
            irr::SIrrlichtCreationParameters params;
            params.DriverType = irr::video::EDT_OPENGL;
            params.WindowSize = irr::core::dimension2du(1024, 768);
            params.Vsync = false; // vsync under Xvfb kills the first frame
            params.LoggingLevel = irr::ELL_NONE;
            device = irr::createDeviceEx(params);
        }
        if (device == nullptr)
        {
            state.SkipWithError("needs an X display with OpenGL");
            for (auto _ : state)
            {}
            return;
        }
        irr::scene::ISceneManager* smgr = device->getSceneManager();
        irr::video::IVideoDriver* driver = device->getVideoDriver();
        smgr->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0.3f, -1});
        const unsigned size = static_cast<unsigned>(state.range(0));
        const bool upload = state.range(1) != 0;
        // Size 0: the same frame without a sky, the baseline of what the sky costs a frame.
        CVostrelSkyBox* sky =
            size > 0 ? new CVostrelSkyBox(smgr->getRootSceneNode(), smgr, -1, 12, 45, 0, size) : nullptr;
        float time = 12;
        auto frame = [&] {
            device->run();
            driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
            smgr->drawAll();
            driver->endScene();
            glFinish();
        };
        frame();
        for (auto _ : state)
        {
            if (upload && sky != nullptr)
            {
                state.PauseTiming();
                time += 0.01f;
                sky->setTimeOfDay(time);
                sky->waitForUpdate();
                state.ResumeTiming();
            }
            frame();
        }
        if (sky != nullptr)
        {
            sky->remove();
            sky->drop();
        }
        device->drop();
    }
    BENCHMARK(Frame)
        ->Args({0, 0})
        ->Args({1024, 0})
        ->Args({1024, 1})
        ->Args({512, 0})
        ->Args({512, 1})
        ->Args({256, 0})
        ->Args({256, 1})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
}

BENCHMARK_MAIN();
