// The sky box's worker protocol under load: a burst of requests, a time change every frame with
// the upload the draw does, and destruction while a computation runs. The test preset "threads"
// runs it with ThreadSanitizer.
#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include "SceneTestSupport.h"
#include "scene/CVostrelSkyBox.h"

using vostrel::scene::CVostrelSkyBox;

TEST(SkyWorker, RequestsEveryFrameAndDestructionMidComputation)
{
    scenetest::SNullDevice null;
    ASSERT_NE(null.device, nullptr);
    irr::scene::ISceneManager* smgr = null.scene();
    smgr->addCameraSceneNode(nullptr, {0, 0, -10}, {0, 0, 0});

    for (int node = 0; node < 3; ++node)
    {
        auto* sky = new CVostrelSkyBox(smgr->getRootSceneNode(), smgr, -1, 6, 45, 0.3f, 64);
        // Sixty frames, each with a new time and what the draw does (upload, render).
        for (int frame = 0; frame < 60; ++frame)
        {
            sky->setTimeOfDay(6.0f + frame * 0.1f);
            if (frame % 7 == 0)
                sky->setCloudiness(0.1f * (frame % 10));
            if (frame % 20 == 10)
                sky->setTextureSize(frame % 40 == 10 ? 96 : 64);
            sky->render();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sky->waitForUpdate();
        EXPECT_TRUE(sky->hasReadyFaces());
        std::vector<irr::u32> expected;
        CVostrelSkyBox::renderFace(CVostrelSkyBox::faceCorners()[5], sky->getStars(), 5, sky->getTimeOfDay(), 45,
                                   sky->getCloudiness(), sky->getTextureSize(), expected);
        EXPECT_TRUE(sky->copyReadyImage(5) == expected);
        sky->render();

        // Destroyed while the worker computes (a different moment on each round).
        sky->setTimeOfDay(20.0f + node);
        std::this_thread::sleep_for(std::chrono::milliseconds(node * 2));
        sky->remove();
        sky->drop();
    }
}
