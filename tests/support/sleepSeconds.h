/*
 * Blocks the calling thread for a possibly fractional number of seconds.
 */
#pragma once
#include <chrono>
#include <thread>

namespace testsupport
{
    inline void sleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
}
