#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "command/CIdleFrames.h"
#include "support/FakeTimer.h"

using vostrel::command::CIdleFrames;

namespace
{
    // Runs frames of 16 ms from the timer's time on until `end`, with the given activity per
    // frame, and returns the times of the drawn frames.
    struct SFrameRun
    {
        CIdleFrames& frames;
        testsupport::FakeTimer& timer;

        std::vector<irr::u32> until(irr::u32 end, bool moving = false)
        {
            std::vector<irr::u32> drawn;
            for (; timer.now < end; timer.now += 16)
            {
                frames.beginFrame(moving);
                if (frames.drawThisFrame())
                    drawn.push_back(timer.now);
            }
            return drawn;
        }
    };
}

// After a second without anything moving, about ten frames a second are drawn; input or an
// animation brings back every frame at once, in the frame it happens.
TEST(IdleFrames, ThinOutAfterASecondOfStillnessAndWakeInTheSameFrame)
{
    testsupport::FakeTimer timer(5000);
    CIdleFrames frames;
    EXPECT_TRUE(frames.drawThisFrame()) << "without a timer every frame is drawn";
    frames.beginFrame();
    EXPECT_TRUE(frames.drawThisFrame());
    EXPECT_FALSE(frames.isIdle());

    frames.setTimer(&timer);
    SFrameRun run{frames, timer};
    // The first second: every frame.
    EXPECT_EQ(run.until(5000 + CIdleFrames::IdleDelay).size(), (CIdleFrames::IdleDelay + 15) / 16);
    // The next two seconds: one frame per IdlePeriod (the loop's 16 ms frames round it up).
    const std::vector<irr::u32> idle = run.until(timer.now + 2000);
    EXPECT_TRUE(frames.isIdle());
    ASSERT_GE(idle.size(), 2u);
    EXPECT_LE(idle.size(), 2000u / CIdleFrames::IdlePeriod);
    EXPECT_GE(idle.size(), 2000u / (CIdleFrames::IdlePeriod + 16));
    for (size_t i = 1; i < idle.size(); ++i)
    {
        EXPECT_GE(idle[i] - idle[i - 1], CIdleFrames::IdlePeriod);
        EXPECT_LT(idle[i] - idle[i - 1], CIdleFrames::IdlePeriod + 16);
    }

    // Input between two idle frames (the main loop's event handler): that very frame is drawn.
    timer.now = idle.back() + 32;
    frames.beginFrame();
    ASSERT_FALSE(frames.drawThisFrame());
    frames.keepAwake();
    EXPECT_TRUE(frames.drawThisFrame()) << "a command that starts to move is drawn in the same frame";
    EXPECT_FALSE(frames.isIdle());
    timer.now += 16;
    EXPECT_EQ(run.until(timer.now + CIdleFrames::IdleDelay - 16).size(), (CIdleFrames::IdleDelay - 16 + 15) / 16)
        << "the full rate for a second after the input";
    EXPECT_LE(run.until(timer.now + 1000).size(), 1000u / CIdleFrames::IdlePeriod);

    // Something the loop itself sees moving (a pending sky upload, a resize) keeps every frame.
    const irr::u32 start = timer.now;
    EXPECT_EQ(run.until(start + 3000, true).size(), 3000u / 16 + 1);
    EXPECT_FALSE(frames.isIdle());
}

// The millisecond clock wraps after 49 days; the thinning goes on across the wrap.
TEST(IdleFrames, KeepTheirPaceAcrossTheClockWrap)
{
    testsupport::FakeTimer timer(0xFFFFFFFFu - 1500);
    CIdleFrames frames;
    frames.setTimer(&timer);
    SFrameRun run{frames, timer};
    run.until(0xFFFFFFFFu - 400);
    EXPECT_TRUE(frames.isIdle());
    std::vector<irr::u32> drawn;
    for (int i = 0; i < 60; ++i, timer.now += 16)
    {
        frames.beginFrame();
        if (frames.drawThisFrame())
            drawn.push_back(timer.now);
    }
    EXPECT_TRUE(frames.isIdle());
    EXPECT_GE(drawn.size(), 8u);
    EXPECT_LE(drawn.size(), 10u);
}
