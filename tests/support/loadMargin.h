#pragma once
#include <chrono>
#include <cstdlib>
#include <thread>

namespace testsupport
{
    // How many times longer than on a quiet machine a test's step may take: DROZZLE_LOAD_MARGIN
    // from the test's environment (the build hands down the margin its test time limits are made
    // with, tests/CMakeLists.txt), 4 without it.
    inline double loadMargin()
    {
        const char* text = std::getenv("DROZZLE_LOAD_MARGIN");
        const double margin = text != nullptr ? std::atof(text) : 0.0;
        return margin >= 1.0 ? margin : 4.0;
    }

    // A deadline of the given seconds on a quiet machine, times the load margin.
    inline std::chrono::steady_clock::duration loadedDeadline(double quietSeconds)
    {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(quietSeconds * loadMargin()));
    }

    // Waits until the condition holds, looking every millisecond, for the given seconds on a quiet
    // machine times the load margin; tells whether it came.
    template <class Condition>
    bool waitUntil(Condition condition, double quietSeconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + loadedDeadline(quietSeconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
}
