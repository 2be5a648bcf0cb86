#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

namespace vostrel
{
    // What the main loop sleeps on while the screen is still, besides its X connection: a
    // wake-up that any thread or a signal handler sends (an eventfd: the write never blocks, and
    // it is safe in a signal handler), and the earliest time a step of the loop asked to be
    // stepped again by (a replay's next record, the computer's next hover, a time-out, a
    // rate-limited log line that is due).
    //
    //     CLoopWake::getInstance().wake();                                 // a thread has news
    //     CLoopWake::getInstance().wakeIn(std::chrono::milliseconds(250)); // a step: again by then
    //
    // The loop: beginStep() before its step; afterwards it polls getDescriptor() (with its X
    // connection) for at most getTimedWait() milliseconds, then take().
    class CLoopWake
    {
    public:
        // The one the loop waits on. Made on first use: call it once before any thread or signal
        // handler may (installEndSignalHandlers does). It lives to the end of the process (a
        // signal handler may use it during the static destruction at exit).
        static CLoopWake& getInstance();

        CLoopWake();
        ~CLoopWake();
        CLoopWake(const CLoopWake&) = delete;
        CLoopWake& operator=(const CLoopWake&) = delete;

        // Any thread, and a signal handler: the loop's next wait (or the one under way) ends at
        // once.
        void wake();
        // Readable after a wake(); -1 when no eventfd could be made (the loop then never waits
        // longer than FallbackWaitMilliseconds).
        int getDescriptor() const { return descriptor; }
        // Clears the wake-ups that came; true when there was one (the loop's thread).
        bool take();
        // wake() calls since the start (tests count them).
        std::uint64_t getWakes() const { return wakes.load(); }

        // The loop's thread, in a step: the loop steps again by then.
        void wakeAt(std::chrono::steady_clock::time_point when);
        void wakeIn(std::chrono::milliseconds delay);
        // The loop's thread, before a step: the times asked for by the last step are forgotten
        // (each step asks again for what it still waits for).
        void beginStep();
        // Milliseconds until the earliest time asked for since beginStep (0 when it has come),
        // rounded up; -1 when none was asked for.
        int getTimedWait() const;

        // Without an eventfd, the longest wait (a thread's news then comes at most this late).
        static constexpr int FallbackWaitMilliseconds = 100;

    private:
        int descriptor;
        std::atomic<std::uint64_t> wakes{0};
        bool timed = false;
        std::chrono::steady_clock::time_point earliest;
    };
}
