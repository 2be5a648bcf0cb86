// The loop's wake-up outlives the static destruction at exit, during which the end-signal
// handlers stay installed: a signal that comes then still finds the wake-up's eventfd.
#include <gtest/gtest.h>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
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
