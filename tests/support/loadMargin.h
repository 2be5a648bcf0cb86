#pragma once
#include <chrono>
#include <cstdlib>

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
}
