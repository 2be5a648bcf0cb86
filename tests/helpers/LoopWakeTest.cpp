// The loop's wake-up outlives the static destruction at exit, during which the end-signal
// handlers stay installed: a signal that comes then still finds the wake-up's eventfd. Of the
// times a turn of the loop asks to be woken at, the sleep ends at the earliest.
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include "helpers/CLoopWake.h"
#include "helpers/PlatformHelpers.h"
#include "support/withoutSanitizerReport.h"

using namespace vostrel;

namespace
{
    int wakeDescriptor = -1;

    // What the descriptor is now ("anon_inode:[eventfd]" for an eventfd); empty when closed.
    std::string describeDescriptor(int descriptor)
    {
        char target[256] = {0};
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        const ssize_t length = ::readlink(link.c_str(), target, sizeof(target) - 1);
        return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
    }

    // Runs at exit after every static object made after its registration has gone: a late
    // SIGTERM, which the installed handler takes, must still reach the open eventfd.
    void signalLate()
    {
        if (describeDescriptor(wakeDescriptor) != "anon_inode:[eventfd]")
            std::_Exit(2);
        const std::uint64_t wakesBefore = CLoopWake::getInstance().getWakes();
        std::raise(SIGTERM);
        std::uint64_t count = 0;
        if (CLoopWake::getInstance().getWakes() != wakesBefore + 1 ||
            ::read(wakeDescriptor, &count, sizeof(count)) != static_cast<ssize_t>(sizeof(count)) || count == 0)
            std::_Exit(3);
        // The exit goes on with its status (0).
    }

    void exitWithASignalAfterStaticDestruction()
    {
        // Registered before the wake-up is made, so it runs after everything made later is gone.
        std::atexit(signalLate);
        installEndSignalHandlers();
        wakeDescriptor = CLoopWake::getInstance().getDescriptor();
        if (wakeDescriptor < 0)
            std::_Exit(4);
        std::exit(0);
    }
}

// In a process of its own (made afresh: the wake-up does not exist before the test makes it).
TEST(LoopWakeTest, ASignalDuringTheStaticDestructionAtExitStillWakesTheLoop)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithASignalAfterStaticDestruction(), ::testing::ExitedWithCode(0),
                testsupport::withoutSanitizerReport());
}

// Several steps of one turn each ask for a time (a caret's blink, a log line that is due, a
// replay's next record), in any order: the sleep ends at the earliest of them, the later ones
// wait for the turns after it. The next turn asks again, and only what it asks for counts.
TEST(LoopWakeTest, TheSleepEndsAtTheEarliestTimeAskedFor)
{
    using std::chrono::hours;
    using std::chrono::minutes;
    // Minutes and hours apart: which time the sleep aims at, whatever the machine's load.
    const struct
    {
        const char* order;
        std::vector<std::chrono::steady_clock::duration> asked;
    } cases[] = {
        {"the earliest between two later ones", {hours(2), minutes(1), hours(1)}},
        {"the earliest first", {minutes(1), hours(1), hours(2)}},
        {"the earliest last", {hours(2), hours(1), minutes(1)}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.order);
        CLoopWake wake;
        wake.beginStep();
        EXPECT_EQ(wake.getTimedWait(), -1) << "nothing asked for: the sleep has no end of its own";
        const auto now = std::chrono::steady_clock::now();
        for (const auto& delay : test.asked)
            wake.wakeAt(now + delay);
        const int wait = wake.getTimedWait();
        EXPECT_GT(wait, 0);
        EXPECT_LE(wait, 60 * 1000) << "the sleep aims at a later time than the earliest asked for";

        // The next turn asks for the latest only: the earlier times of the turn before are gone.
        wake.beginStep();
        wake.wakeAt(now + hours(2));
        EXPECT_GT(wake.getTimedWait(), 60 * 60 * 1000);
    }
}
