#include "helpers/returnLargeBlocksToSystem.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DROZZLE_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DROZZLE_SANITIZER_ALLOCATOR 1
#endif
#endif

// Only the C library's allocator has the setting: under a sanitizer's the test is skipped.
#if !defined(DROZZLE_SANITIZER_ALLOCATOR)
namespace
{
    // Bytes of the blocks the library holds as their own mappings (given back when freed).
    std::size_t mappedBytes()
    {
#if defined(__GLIBC__)
        return mallinfo2().hblkhd;
#else
        return 0;
#endif
    }

    // Bytes of the main heap (the part that grows and shrinks with brk).
    std::size_t heapBytes()
    {
#if defined(__GLIBC__)
        return mallinfo2().arena;
#else
        return 0;
#endif
    }

    void* touched(std::size_t size)
    {
        void* block = std::malloc(size);
        if (block != nullptr)
            std::memset(block, 1, size);
        return block;
    }
}
#endif

// After a large block was freed, a smaller one above the threshold is still a mapping of its
// own (by default the freed block would have raised the threshold above it, and the smaller
// block would come from the heap and stay resident after its free).
TEST(ReturnLargeBlocksToSystem, BlocksAboveTheThresholdStayMappingsAfterALargerOneWasFreed)
{
#if defined(DROZZLE_SANITIZER_ALLOCATOR)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, whose setting this is";
#elif !defined(__GLIBC__)
    GTEST_SKIP() << "the setting is the GNU C library's";
#else
    ASSERT_TRUE(vostrel::returnLargeBlocksToSystem(1024 * 1024));
    void* large = touched(24 * 1024 * 1024);
    ASSERT_NE(large, nullptr);
    std::free(large);
    const std::size_t before = mappedBytes();
    void* block = touched(3 * 1024 * 1024);
    ASSERT_NE(block, nullptr);
    const std::size_t during = mappedBytes();
    std::free(block);
    EXPECT_GE(during, before + 3 * 1024 * 1024) << "the block came from the heap";
    EXPECT_EQ(mappedBytes(), before) << "the block was not given back";
    EXPECT_FALSE(vostrel::returnLargeBlocksToSystem(static_cast<std::size_t>(1) << 40)) << "beyond the setting's range";
#endif
}

// Small blocks freed at the heap's top: up to the kept amount the heap keeps its size (no brk
// down and up again in every frame, as the 128 KiB default that a fixed threshold brings would
// do); a free top larger than that is given back.
TEST(ReturnLargeBlocksToSystem, TheHeapKeepsAFreeTopUpToTheKeptSizeAndGivesBackMore)
{
#if defined(DROZZLE_SANITIZER_ALLOCATOR)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, whose setting this is";
#elif !defined(__GLIBC__)
    GTEST_SKIP() << "the setting is the GNU C library's";
#else
    constexpr std::size_t Kept = 4 * 1024 * 1024;
    ASSERT_TRUE(vostrel::returnLargeBlocksToSystem(1024 * 1024, Kept));
    struct SCase
    {
        const char* name;
        std::size_t bytes;
        bool givenBack;
    };
    const SCase cases[] = {
        {"a free top of 2 MiB stays", 2 * 1024 * 1024, false},
        {"a free top of 24 MiB goes", 24 * 1024 * 1024, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Nothing else is allocated from here on: a block above the freed ones would keep them
        // off the top.
        std::vector<void*> blocks;
        blocks.reserve(c.bytes / (64 * 1024) + 1);
        malloc_trim(0);
        const std::size_t start = heapBytes();
        for (std::size_t done = 0; done < c.bytes; done += 64 * 1024)
            blocks.push_back(touched(64 * 1024));
        const std::size_t grown = heapBytes();
        ASSERT_GE(grown, start + c.bytes) << "the blocks came from the heap";
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
            std::free(*it);
        if (c.givenBack)
            EXPECT_LE(heapBytes(), start + Kept + 1024 * 1024);
        else
            EXPECT_EQ(heapBytes(), grown);
    }
    EXPECT_FALSE(vostrel::returnLargeBlocksToSystem(1024 * 1024, static_cast<std::size_t>(1) << 40))
        << "beyond the setting's range";
#endif
}
