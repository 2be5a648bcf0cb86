#include <gtest/gtest.h>
#include <chrono>
#include "main/CFramePacer.h"

using std::chrono::microseconds;

// Without vsync a frame sleeps the rest of the display's frame; a frame that waited for the
// display (about one display frame or longer) sleeps nothing.
TEST(FramePacer, SleepsTheRestOfTheDisplayFrameOnlyWhenVsyncDoesNotHold)
{
    const vostrel::CFramePacer pacer(60.0);
    const microseconds period = pacer.getFramePeriod();
    EXPECT_EQ(period, microseconds(16666));
    struct Case
    {
        long long frame;
        long long sleep;
    };
    const Case cases[] = {{0, 16666}, {1000, 15666}, {14000, 2666}, {15000, 0}, {16666, 0}, {40000, 0}, {-5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(pacer.sleepFor(microseconds(c.frame)), microseconds(c.sleep)) << c.frame;
    EXPECT_EQ(vostrel::CFramePacer(0.0).getFramePeriod(), period) << "an unknown rate counts as 60 Hz";
    EXPECT_EQ(vostrel::CFramePacer(120.0).getFramePeriod(), microseconds(8333));

    // Frames that draw nothing run at the display's rate, not as fast as the loop can spin.
    vostrel::CFramePacer loop(100.0);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 11; ++i)
        loop.endFrame();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(95));
}
