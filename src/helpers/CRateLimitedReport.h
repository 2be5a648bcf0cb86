#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <ILogger.h>

namespace vostrel
{
    // Counts events (dropped packets, refused messages) and reports them in one log line at most
    // once per interval, with the number counted since the previous line; so a flood cannot fill
    // the log, and no event goes unreported. Main thread only.
    class CRateLimitedReport
    {
    public:
        explicit CRateLimitedReport(std::chrono::milliseconds newInterval = std::chrono::milliseconds(1000));

        // Counts n more events; the line is written by the next flush.
        void add(std::size_t n = 1);
        // Writes one line when events are pending and the interval has passed since the last
        // line (the first line is written at once). The text gets the pending count. True when
        // a line was written. A line not yet due asks the main loop (CLoopWake) to step again
        // when it is.
        bool flush(const std::function<std::wstring(std::size_t pending)>& text, irr::ELOG_LEVEL level);

        // Whether a line may be written at `now`: none was yet, or the interval since the last
        // one has passed.
        bool isDue(std::chrono::steady_clock::time_point now) const { return !reported || now - lastLine >= interval; }
        // When the next line may be written.
        std::chrono::steady_clock::time_point getDueTime() const { return lastLine + interval; }

        // Every event counted since the report was made.
        std::size_t getTotal() const { return total; }
        // Events not yet in a line.
        std::size_t getPending() const { return pending; }

    private:
        std::chrono::milliseconds interval;
        std::size_t total;
        std::size_t pending;
        std::chrono::steady_clock::time_point lastLine;
        bool reported;
    };
}
