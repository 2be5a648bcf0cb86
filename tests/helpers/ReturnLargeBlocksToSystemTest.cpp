#include "helpers/returnLargeBlocksToSystem.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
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

    void* touched(std::size_t size)
    {
        void* block = std::malloc(size);
        if (block != nullptr)
            std::memset(block, 1, size);
        return block;
    }
}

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
