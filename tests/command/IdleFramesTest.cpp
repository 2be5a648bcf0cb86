#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "command/CIdleFrames.h"
#include "support/FakeTimer.h"

using vostrel::command::CIdleFrames;

namespace
{
    // Runs frames of 16 ms from the timer's time on until `end`, with the given activity per
    // frame, and returns the times of the drawn frames (each drawn frame is counted as the
    // drawing commands count theirs).
    struct SFrameRun
    {
        CIdleFrames& frames;
        testsupport::FakeTimer& timer;

        std::vector<irr::u32> until(irr::u32 end, bool moving = false, bool once = false)
        {
            std::vector<irr::u32> drawn;
            for (; timer.now < end; timer.now += 16)
            {
                frames.beginFrame(moving, once);
                if (frames.drawThisFrame())
                {
                    drawn.push_back(timer.now);
                    frames.countDrawn();
                }
            }
            return drawn;
        }
    };
}

// After a second without anything moving, no frame is drawn at all; input or an animation
// brings back every frame at once, in the frame it happens.
TEST(IdleFrames, StopAfterASecondOfStillnessAndWakeInTheSameFrame)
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
    // A minute of stillness: not one frame.
    const irr::u64 counted = frames.getDrawnFrames();
    EXPECT_TRUE(run.until(timer.now + 60000).empty());
    EXPECT_TRUE(frames.isIdle());
    EXPECT_EQ(frames.getDrawnFrames(), counted);

    // Input between two still frames (the main loop's event handler): that very frame is drawn.
    frames.beginFrame();
    ASSERT_FALSE(frames.drawThisFrame());
    frames.keepAwake();
    EXPECT_TRUE(frames.drawThisFrame()) << "a command that starts to move is drawn in the same frame";
    EXPECT_FALSE(frames.isIdle());
    timer.now += 16;
    EXPECT_EQ(run.until(timer.now + CIdleFrames::IdleDelay - 16).size(), (CIdleFrames::IdleDelay - 16 + 15) / 16)
        << "the full rate for a second after the input";
    EXPECT_TRUE(run.until(timer.now + 1000).empty());

    // Something the loop itself sees moving (a resize) keeps every frame.
    const irr::u32 start = timer.now;
    EXPECT_EQ(run.until(start + 3000, true).size(), 3000u / 16 + 1);
    EXPECT_FALSE(frames.isIdle());
}

// A picture that changed once (an uncovered window, new sky faces, a new log line) is drawn in
// one frame, without a waking period: asked for by the loop, or by a command before or after
// the drawing command's step in that frame.
TEST(IdleFrames, AOneTimeChangeDrawsOneFrame)
{
    testsupport::FakeTimer timer(100);
    CIdleFrames frames;
    frames.setTimer(&timer);
    SFrameRun run{frames, timer};
    run.until(100 + CIdleFrames::IdleDelay + 500);
    ASSERT_TRUE(frames.isIdle());

    struct SCase
    {
        const char* name;
        // When the frame is asked for: 0 by the loop, 1 by a command before the drawing, 2 after it.
        int when;
        // The frames drawn from the asking frame on: the same (true) or the next.
        bool sameFrame;
    };
    const SCase cases[] = {
        {"the loop asks (beginFrame once)", 0, true},
        {"a command before the drawing one", 1, true},
        {"a command after the drawing one", 2, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<bool> drawn;
        for (int i = 0; i < 20; ++i, timer.now += 16)
        {
            frames.beginFrame(false, c.when == 0 && i == 0);
            if (c.when == 1 && i == 0)
                frames.requestFrame();
            drawn.push_back(frames.drawThisFrame());
            if (frames.drawThisFrame())
                frames.countDrawn();
            if (c.when == 2 && i == 0)
                frames.requestFrame();
            EXPECT_TRUE(frames.isIdle()) << "no waking period";
        }
        std::vector<bool> expected(20, false);
        expected[c.sameFrame ? 0 : 1] = true;
        EXPECT_EQ(drawn, expected);
    }
}

// The millisecond clock wraps after 49 days; stillness and waking go on across the wrap.
TEST(IdleFrames, KeepTheirRuleAcrossTheClockWrap)
{
    testsupport::FakeTimer timer(0xFFFFFFFFu - 1500);
    CIdleFrames frames;
    frames.setTimer(&timer);
    SFrameRun run{frames, timer};
    run.until(0xFFFFFFFFu - 400);
    EXPECT_TRUE(frames.isIdle());
    frames.keepAwake();
    std::vector<irr::u32> drawn;
    for (int i = 0; i < 120; ++i, timer.now += 16)
    {
        frames.beginFrame();
        if (frames.drawThisFrame())
            drawn.push_back(timer.now);
    }
    EXPECT_TRUE(frames.isIdle());
    EXPECT_EQ(drawn.size(), (CIdleFrames::IdleDelay + 15) / 16) << "a second of frames across the wrap, then none";
}
