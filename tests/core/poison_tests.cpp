// Under AddressSanitizer the hunk, zone and cache mark their free space and padding, so a stray access inside the
// main block is reported like one on the C heap. Without the sanitizer there is nothing to see.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/cache.h"
#include "core/hunk.h"
#include "core/zone.h"

namespace {

struct Memory {
    Memory() : block(1 << 20) {
        Hunk_Init(block.data(), static_cast<int>(block.size()));
        Cache_Init();
        Z_ClearZone(Hunk_Alloc(65536, "zone"), 65536);
    }
    std::vector<uint8_t> block;
};

volatile uint8_t sink;

}  // namespace

TEST(Poison, StrayAccessesInsideTheAllocatorsAreReported) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Memory memory;
            sink = static_cast<uint8_t*>(Z_Malloc(10))[10];
        },
        "AddressSanitizer");
    EXPECT_DEATH(
        {
            Memory memory;
            auto* freed = static_cast<uint8_t*>(Z_Malloc(100));
            Z_Malloc(8);
            Z_Free(freed);
            sink = freed[0];
        },
        "AddressSanitizer");
    EXPECT_DEATH(
        {
            Memory memory;
            sink = static_cast<uint8_t*>(Hunk_Alloc(20, "level"))[24];
        },
        "AddressSanitizer");
    EXPECT_DEATH(
        {
            Memory memory;
            sink = Hunk_LowEnd()[64];  // the free space between the ends
        },
        "AddressSanitizer");
    EXPECT_DEATH(
        {
            Memory memory;
            cacheuser_t owner = {};
            auto* data = static_cast<uint8_t*>(Cache_Alloc(&owner, 100, "model"));
            Cache_Free(&owner, false);
            sink = data[0];
        },
        "AddressSanitizer");
#endif
}

TEST(Poison, LiveBlocksStayUsable) {
    Memory memory;
    auto* zoned = static_cast<uint8_t*>(Z_Malloc(10));
    zoned[9] = 1;
    auto* grown = static_cast<uint8_t*>(Z_Realloc(zoned, 500));
    grown[499] = 2;
    auto* level = static_cast<uint8_t*>(Hunk_Alloc(20, "level"));
    level[19] = 3;
    cacheuser_t owner = {};
    auto* cached = static_cast<uint8_t*>(Cache_Alloc(&owner, 100, "model"));
    cached[99] = 4;
    Hunk_Alloc(1000, "more");  // moves the cached block
    static_cast<uint8_t*>(Cache_Check(&owner))[99] += 1;
    EXPECT_EQ(static_cast<uint8_t*>(owner.data)[99], 5);
    EXPECT_EQ(grown[9], 1);
}
