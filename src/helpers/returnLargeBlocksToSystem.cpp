#include "helpers/returnLargeBlocksToSystem.h"
#include <climits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vostrel
{
    bool returnLargeBlocksToSystem(std::size_t threshold, std::size_t keptTop)
    {
#if defined(__GLIBC__)
        // A fixed threshold also ends the library's own raising of it (and of the trim point).
        return threshold <= static_cast<std::size_t>(INT_MAX) && keptTop <= static_cast<std::size_t>(INT_MAX) &&
               mallopt(M_MMAP_THRESHOLD, static_cast<int>(threshold)) == 1 &&
               mallopt(M_TRIM_THRESHOLD, static_cast<int>(keptTop)) == 1;
#else
        (void)threshold;
        (void)keptTop;
        return false;
#endif
    }
}
