#pragma once

namespace vostrel
{
    // Gives the pages of the heap that hold only freed blocks back to the system, its free top
    // included (the C library keeps them resident otherwise: it returns the top only past its
    // trim threshold, and never the middle). For a point after a stretch of work that freed much
    // (the start, a game's start), not for every frame: the next blocks there fault the pages
    // in again. False where the library has no such call.
    bool returnFreeHeapPages();
}
