/*
 * Returns free heap pages to the system through glibc's malloc_trim; without glibc it returns
 * false.
 */
#include "helpers/returnFreeHeapPages.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vostrel
{
    bool returnFreeHeapPages()
    {
#if defined(__GLIBC__)
        malloc_trim(0);
        return true;
#else
        return false;
#endif
    }
}
