/*
 * Turns the time since the previous endFrame into a sleep; the first endFrame only records the
 * time.
 */
#include "main/CFramePacer.h"
#include <thread>

namespace vostrel
{
    // A refresh rate outside 10 to 1000 becomes 60, which truncates to a 16666 µs period.
    CFramePacer::CFramePacer(double refreshRate)
        : period(std::chrono::microseconds(
              static_cast<long long>(1000000.0 / (refreshRate >= 10.0 && refreshRate <= 1000.0 ? refreshRate : 60.0)))),
          started(false)
    {}

    std::chrono::microseconds CFramePacer::sleepFor(std::chrono::microseconds frameTime) const
    {
        // A frame clearly shorter than a display frame did not wait for the display.
        if (frameTime.count() < 0 || frameTime * 10 >= period * 9)
            return std::chrono::microseconds(0);
        // Example: with a 16666 µs period, a 10000 µs frame sleeps 6666 µs, and one of 15000 µs or
        // more sleeps nothing.
        return period - frameTime;
    }

    std::chrono::microseconds CFramePacer::endFrame()
    {
        const auto now = std::chrono::steady_clock::now();
        std::chrono::microseconds slept(0);
        if (started)
        {
            slept = sleepFor(std::chrono::duration_cast<std::chrono::microseconds>(now - lastEnd));
            if (slept.count() > 0)
                std::this_thread::sleep_for(slept);
        }
        started = true;
        // Read after the sleep, so the next frame's time leaves this sleep out.
        lastEnd = std::chrono::steady_clock::now();
        return slept;
    }
}
