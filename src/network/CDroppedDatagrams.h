#pragma once
#include <atomic>
#include <cstddef>

namespace vostrel
{
    class CRateLimitedReport;

    namespace network
    {
        // The datagrams a reading thread dropped as malformed, for the main loop's rate-limited
        // log line. The thread wakes the loop only for the first one after the count was taken,
        // and the loop takes the count only when its line may be written: a run of junk wakes a
        // still screen's loop once, and a flood about once per line, not once per datagram.
        class CDroppedDatagrams
        {
        public:
            // The reading thread: one more.
            void add();
            // The main loop's thread: when the report may write its next line, moves the count
            // into it; otherwise, while datagrams are counted, asks the loop to step again when
            // it may.
            void moveInto(CRateLimitedReport& report);
            // Takes the count (any thread).
            std::size_t take() { return count.exchange(0); }

        private:
            std::atomic<std::size_t> count{0};
        };
    }
}
