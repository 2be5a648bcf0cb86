#include "helpers/returnLargeBlocksToSystem.h"
#include <climits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vostrel
{
    bool returnLargeBlocksToSystem(std::size_t threshold)
    {
#if defined(__GLIBC__)
        // A fixed threshold also ends the library's own raising of it.
        return threshold <= static_cast<std::size_t>(INT_MAX) &&
               mallopt(M_MMAP_THRESHOLD, static_cast<int>(threshold)) == 1;
#else
        (void)threshold;
        return false;
#endif
    }
}
