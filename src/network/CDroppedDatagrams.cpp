/*
 * Counts malformed datagrams atomically. add wakes the main loop only when the count moves from
 * zero; moveInto either hands the whole count to the report when a line is due, or schedules a
 * wake for the report's due time.
 */
#include "network/CDroppedDatagrams.h"
#include <chrono>
#include "helpers/CLoopWake.h"
#include "helpers/CRateLimitedReport.h"

namespace vostrel
{
    namespace network
    {
        void CDroppedDatagrams::add()
        {
            // The count goes into the log at the main loop's next step.
            if (count.fetch_add(1) == 0)
                CLoopWake::getInstance().wake();
        }

        void CDroppedDatagrams::moveInto(CRateLimitedReport& report)
        {
            if (report.isDue(std::chrono::steady_clock::now()))
                report.add(take());
            else if (count.load() > 0)
                CLoopWake::getInstance().wakeAt(report.getDueTime());
        }
    }
}
