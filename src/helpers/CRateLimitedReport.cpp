/*
 * add counts events; flush turns the pending count into one log line at most per interval, and
 * asks the main loop to step again when a line is held back.
 */
#include "helpers/CRateLimitedReport.h"
#include "helpers/CLoopWake.h"
#include "helpers/Log.h"

namespace vostrel
{
    CRateLimitedReport::CRateLimitedReport(std::chrono::milliseconds newInterval)
        : interval(newInterval), total(0), pending(0), reported(false)
    {}

    void CRateLimitedReport::add(std::size_t n)
    {
        total += n;
        pending += n;
    }

    bool CRateLimitedReport::flush(const std::function<std::wstring(std::size_t)>& text, irr::ELOG_LEVEL level)
    {
        if (pending == 0)
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (!isDue(now))
        {
            // The line is due later: a still screen's loop steps again then to write it.
            CLoopWake::getInstance().wakeAt(getDueTime());
            return false;
        }
        const std::wstring line = text ? text(pending) : std::wstring();
        logMessage(line.c_str(), level);
        // Only a written line clears pending and restarts the interval; a held-back count keeps
        // growing until the due time.
        pending = 0;
        lastLine = now;
        reported = true;
        return true;
    }
}
