// The leak check at exit finishes when a loaded module's thread-local block starts 16 bytes into
// a page of the heap (see runtimeOptions.cpp). The program takes blocks of the module's size from
// the allocator until the next one starts there, then touches the module's thread-local block on
// the main thread, which makes the C library allocate it there, and ends. Exit status 0 when the
// block got there and the leak check found nothing; 1 from the sanitizer when its check failed;
// 2 when the module did not load; 3 when the block could not be placed. With "lose" after the
// module it drops its own blocks before the end, and the leak check must report them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <dlfcn.h>

namespace
{
    constexpr std::size_t blockSize = 24; // the module's thread-local block, as the C library asks for it
    constexpr std::uintptr_t pageSize = 4096;
    constexpr std::uintptr_t fatalOffset = 16; // a block there is read as if a size header stood before it
    constexpr int maxFillers = 1 << 16;
    // Reachable to the end, so the leak check finds none of them.
    void* fillers[maxFillers];
}

int main(int argc, char** argv)
{
    const bool lose = argc == 3 && std::strcmp(argv[2], "lose") == 0;
    if (argc != 2 && !lose)
    {
        std::fprintf(stderr, "usage: %s <module with a thread-local block> [lose]\n", argv[0]);
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW);
    auto touch = module != nullptr ? reinterpret_cast<void* (*)()>(dlsym(module, "touchThreadLocalBlock")) : nullptr;
    if (touch == nullptr)
    {
        std::fprintf(stderr, "the module \"%s\" did not load: %s\n", argv[1], dlerror());
        return 2;
    }
    // Blocks of one size come from one size class, each the same step after the one before.
    int taken = 0;
    for (; taken < maxFillers; ++taken)
    {
        fillers[taken] = std::malloc(blockSize);
        if (taken == 0)
            continue;
        const auto last = reinterpret_cast<std::uintptr_t>(fillers[taken]);
        const auto step = last - reinterpret_cast<std::uintptr_t>(fillers[taken - 1]);
        if ((last + step) % pageSize == fatalOffset)
            break;
    }
    const auto block = reinterpret_cast<std::uintptr_t>(touch());
    std::printf("took %d blocks of %zu bytes; the module's thread-local block starts at page offset %zu\n", taken + 1,
                blockSize, static_cast<std::size_t>(block % pageSize));
    if (block % pageSize != fatalOffset)
    {
        std::fprintf(stderr, "the thread-local block could not be placed %zu bytes into a page\n",
                     static_cast<std::size_t>(fatalOffset));
        return 3;
    }
    if (lose)
        std::fill(std::begin(fillers), std::end(fillers), nullptr);
    std::fflush(stdout);
    return 0; // the leak check runs now
}
