#pragma once
#include <cstddef>

namespace vostrel
{
    // Makes the C library give every freed block of at least threshold bytes back to the system
    // at once. By default a large freed block raises the library's threshold to its own size,
    // so that later images and textures of the same size come from the heap, whose middle is
    // never given back: a program that makes and drops such buffers keeps them resident.
    // False where the library does not take the setting.
    bool returnLargeBlocksToSystem(std::size_t threshold = 1024 * 1024);
}
