#pragma once
#include <cstddef>

namespace vostrel
{
    // Makes the C library give every freed block of at least threshold bytes back to the system
    // at once. By default a large freed block raises the library's threshold to its own size,
    // so that later images and textures of the same size come from the heap, whose middle is
    // never given back: a program that makes and drops such buffers keeps them resident.
    // A fixed threshold also fixes the point at which the heap's free top is given back; the
    // library's default (128 KiB) would shrink and grow the heap in every frame, as the
    // driver's and the GUI's small blocks come and go. So up to keptTop free bytes stay at the
    // heap's top; more is given back.
    // False where the library does not take the settings.
    bool returnLargeBlocksToSystem(std::size_t threshold = 1024 * 1024, std::size_t keptTop = 16 * 1024 * 1024);
}
