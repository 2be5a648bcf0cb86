#pragma once
#include <chrono>

namespace vostrel
{
    // Keeps the main loop from drawing faster than the display shows. When vsync holds, the
    // buffer swap already waits for the display and a frame's own time is about one display
    // frame: nothing is added. When it does not (software OpenGL, a driver that ignores the
    // request), a frame shorter than 90 % of a display frame sleeps the rest of it.
    class CFramePacer
    {
    public:
        explicit CFramePacer(double refreshRate = 60.0);

        // Call once per frame, after it was drawn. Returns the time slept.
        std::chrono::microseconds endFrame();

        // The sleep for a frame that took frameTime since the previous frame's end (pure).
        std::chrono::microseconds sleepFor(std::chrono::microseconds frameTime) const;

        std::chrono::microseconds getFramePeriod() const { return period; }

    private:
        std::chrono::microseconds period;
        std::chrono::steady_clock::time_point lastEnd;
        bool started;
    };
}
