#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Freeing one level's edicts must not send the next level's into the general heap, where they would be zeroed
// page by page and could leave the old array's hole behind.
TEST(Heap, ALargeBlockTakenAgainAfterOneIsFreedHasPagesOfItsOwn) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the C library's heap is not the one in use";
#else
    Sys_InitHeap();
    constexpr size_t size = 6 << 20;
    // Volatile, so that the compiler keeps the allocations it could otherwise prove unused.
    char* volatile first = static_cast<char*>(std::calloc(size, 1));
    ASSERT_NE(first, nullptr);
    std::free(first);
    const size_t mapped = mallinfo2().hblkhd;
    char* volatile next = static_cast<char*>(std::calloc(size, 1));
    ASSERT_NE(next, nullptr);
    EXPECT_GE(mallinfo2().hblkhd, mapped + size);
    std::free(next);
#endif
}
