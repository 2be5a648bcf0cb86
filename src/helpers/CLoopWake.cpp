#include "helpers/CLoopWake.h"
#include <cerrno>
#include <climits>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vostrel
{
    CLoopWake& CLoopWake::getInstance()
    {
        // Made once and never destroyed: the end-signal handlers stay installed through the
        // static destruction at exit, and a late signal must find the eventfd open (not closed,
        // nor its number reused by a file opened since).
        static CLoopWake* const loopWake = new CLoopWake();
        return *loopWake;
    }

    CLoopWake::CLoopWake() : descriptor(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

    CLoopWake::~CLoopWake()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }

    void CLoopWake::wake()
    {
        // Only what is safe in a signal handler: an atomic add and a write.
        wakes.fetch_add(1);
        if (descriptor < 0)
            return;
        const std::uint64_t one = 1;
        const int savedErrno = errno;
        // A full counter (never in practice) is as good as a written one: the loop wakes.
        while (::write(descriptor, &one, sizeof(one)) < 0 && errno == EINTR)
        {}
        errno = savedErrno;
    }

    bool CLoopWake::take()
    {
        if (descriptor < 0)
            return false;
        std::uint64_t count = 0;
        ssize_t got;
        while ((got = ::read(descriptor, &count, sizeof(count))) < 0 && errno == EINTR)
        {}
        return got == static_cast<ssize_t>(sizeof(count)) && count != 0;
    }

    void CLoopWake::wakeAt(std::chrono::steady_clock::time_point when)
    {
        if (!timed || when < earliest)
            earliest = when;
        timed = true;
    }

    void CLoopWake::wakeIn(std::chrono::milliseconds delay)
    {
        wakeAt(std::chrono::steady_clock::now() + (delay.count() > 0 ? delay : std::chrono::milliseconds(0)));
    }

    void CLoopWake::beginStep() { timed = false; }

    int CLoopWake::getTimedWait() const
    {
        if (!timed)
            return -1;
        const auto left = earliest - std::chrono::steady_clock::now();
        if (left.count() <= 0)
            return 0;
        // Rounded up: a wait that ends a little early would only step once more for nothing.
        const long long milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                           left + std::chrono::milliseconds(1) - std::chrono::nanoseconds(1))
                                           .count();
        return milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
    }
}
