#pragma once
#include <chrono>
#include <cstdlib>
#include <string>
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

    // The start of a shell command line that runs the given program under a limit of the given
    // seconds on a quiet machine times the load margin (coreutils' timeout, and a kill 5 s after
    // it): a program that hangs ends with status 124 or 137 instead of holding the test.
    inline std::string boundedProgram(const std::string& program, double quietSeconds)
    {
        const long limit = static_cast<long>(quietSeconds * loadMargin() + 0.5);
        return "timeout -k 5 " + std::to_string(limit < 1 ? 1 : limit) + " " + program;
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
