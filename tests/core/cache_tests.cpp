/*
 * Exercises the cache that lives in the free middle of the hunk: placing blocks, evicting them,
 * and moving them when either hunk end grows. A fixture supplies the memory and records evictions
 * through a hook, and the tests compare owner pointers with offsets from the low end. Most sizes
 * are 176 bytes, which with the 80-byte header make blocks of 256, so expected places are
 * multiples of 256.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/cache.h"
#include "core/errors.h"
#include "core/hooks.h"
#include "core/hunk.h"
#include "support/error_text.h"

namespace {

// The header in front of every cached piece.
constexpr int CACHE_HEADER = 80;

// Owners in the order of their eviction, with the texture flag passed to the hook. The list
// outlives a test, so the Cache constructor clears it.
std::vector<std::pair<cacheuser_t*, bool>> evictions;

// Hunk and cache work inside the vector, so the object has to live as long as the test uses them.
// The hunk is set up first because the cache takes its space from it.
struct Cache {
    explicit Cache(int size) : memory(size) {
        Hunk_Init(memory.data(), size);
        Cache_Init();
        evictions.clear();
        core_hooks.CacheEvicted = [](cacheuser_t* owner, bool freetextures) {
            evictions.emplace_back(owner, freetextures);
        };
    }
    std::vector<uint8_t> memory;
};

// Measured from the low end at the time of the call, so the same offset names another address
// after Hunk_Alloc.
uint8_t* At(int offset) {
    return Hunk_LowEnd() + offset;
}

void Fill(cacheuser_t* owner, int size, uint8_t value) {
    std::memset(owner->data, value, size);
}

bool Holds(cacheuser_t* owner, int size, uint8_t value) {
    auto* bytes = static_cast<uint8_t*>(owner->data);
    for (int i = 0; i < size; ++i) {
        if (bytes[i] != value) return false;
    }
    return true;
}

}  // namespace

TEST(Cache, AnExactFitGoesToTheBottomOfAnEmptyCache) {
    Cache cache(4096);
    Hunk_Alloc(16, "low");
    cacheuser_t owner = {};
    const int free = static_cast<int>(Hunk_HighEnd() - Hunk_LowEnd());
    EXPECT_EQ(Cache_Alloc(&owner, free - CACHE_HEADER, "fits"), At(CACHE_HEADER));
}

TEST(Cache, TheLeastRecentlyUsedOwnerIsEvictedFirst) {
    // Room for exactly three 256-byte blocks, so the fourth allocation must evict one.
    Cache cache(3 * 256);
    cacheuser_t first = {}, second = {}, third = {}, fourth = {};
    Cache_Alloc(&first, 176, "first");
    Cache_Alloc(&second, 176, "second");
    Cache_Alloc(&third, 176, "third");
    // The check counts as a use, which leaves second as the oldest block; fourth then takes its
    // place at offset 256.
    Cache_Check(&first);
    Cache_Alloc(&fourth, 176, "fourth");
    EXPECT_NE(first.data, nullptr);
    EXPECT_EQ(second.data, nullptr);
    EXPECT_EQ(fourth.data, At(256 + CACHE_HEADER));
    EXPECT_EQ(evictions, (std::vector<std::pair<cacheuser_t*, bool>>{{&second, true}}));
}

TEST(Cache, FlushEmptiesEveryOwnerWithItsTextures) {
    Cache cache(4096);
    cacheuser_t a = {}, b = {};
    Cache_Alloc(&a, 100, "a");
    Cache_Alloc(&b, 100, "b");
    Cache_Flush_f();
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(evictions.size(), 2u);
    EXPECT_TRUE(evictions[0].second && evictions[1].second);
}

TEST(Cache, MisuseIsFatal) {
    Cache cache(4096);
    EXPECT_EQ(FatalText([] {
                  // Static because the first allocation succeeds and the cache still refers to
                  // this owner after the lambda is left.
                  static cacheuser_t owner = {};
                  Cache_Alloc(&owner, 16, "once");
                  Cache_Alloc(&owner, 16, "twice");
              }),
              "Cache_Alloc: allready allocated");
    EXPECT_EQ(FatalText([] {
                  cacheuser_t owner = {};
                  Cache_Alloc(&owner, 0, "empty");
              }),
              "Cache_Alloc: size 0");
    EXPECT_EQ(FatalText([] {
                  cacheuser_t owner = {};
                  Cache_Free(&owner, false);
              }),
              "Cache_Free: not allocated");
    EXPECT_EQ(FatalText([] {
                  cacheuser_t owner = {};
                  Cache_Flush_f();
                  // 8192 bytes plus the 80-byte header give the 8272 in the message, more than the
                  // whole 4096-byte hunk even after the flush.
                  Cache_Alloc(&owner, 8192, "too big");
              }),
              "Cache_TryAlloc: 8272 is greater then free hunk");
}

TEST(Cache, AGrowingLowEndMovesBlocksAndKeepsTheirBytes) {
    Cache cache(4096);
    cacheuser_t owner = {};
    Cache_Alloc(&owner, 176, "model");
    Fill(&owner, 176, 0x5A);
    Hunk_Alloc(100, "level");                       // 144 bytes, into the block
    // The block filled offsets 0 to 256 and its copy starts at 256. Seen from the new low end that
    // is 256 - 144 = 112.
    EXPECT_EQ(owner.data, At(CACHE_HEADER) + 112);  // after its own old place
    EXPECT_TRUE(Holds(&owner, 176, 0x5A));
    EXPECT_TRUE(evictions.empty());
}

TEST(Cache, AGrowingHighEndMovesTheTopBlockDown) {
    Cache cache(4096);
    cacheuser_t low = {}, gap = {}, high = {};
    Cache_Alloc(&low, 176, "low");
    Cache_Alloc(&gap, 176, "gap");
    Cache_Alloc(&high, 176, "high");
    Fill(&high, 176, 0x33);
    Cache_Free(&gap, false);
    // The block called high covers 512 to 768, so an end at 640 cuts into it and it moves to the
    // gap at 256.
    Hunk_HighAllocName(4096 - 640 - 32);  // the high end comes down to 640, into the top block
    EXPECT_EQ(high.data, At(256 + CACHE_HEADER));
    EXPECT_TRUE(Holds(&high, 176, 0x33));
}

// A block below the new low end must not be moved into a gap that the hunk is about to cover.
TEST(Cache, MovedBlocksLandAboveTheNewLowEnd) {
    Cache cache(4096);
    cacheuser_t a = {}, gap = {}, b = {};
    Cache_Alloc(&a, 176, "a");
    Cache_Alloc(&gap, 176, "gap");
    Cache_Alloc(&b, 176, "b");
    Fill(&a, 176, 0xA1);
    Fill(&b, 176, 0xB2);
    Cache_Free(&gap, false);
    // Saved before the allocation, since At would count from the moved low end.
    uint8_t* const bottom = Hunk_LowEnd();
    Hunk_Alloc(608, "level");  // the low end moves 640 bytes, into b
    // The new low end is 640, inside b at 512 to 768. The first free place above it is 768, which
    // a takes, and b follows at 1024.
    EXPECT_EQ(a.data, bottom + 768 + CACHE_HEADER);
    EXPECT_EQ(b.data, bottom + 1024 + CACHE_HEADER);
    EXPECT_TRUE(Holds(&a, 176, 0xA1));
    EXPECT_TRUE(Holds(&b, 176, 0xB2));
}

TEST(Cache, ABlockWithNoPlaceLeftIsEvicted) {
    Cache cache(1024);
    cacheuser_t owner = {};
    Cache_Alloc(&owner, 176, "model");
    Hunk_Alloc(800, "level");  // leaves 192 bytes, too few for the block
    EXPECT_EQ(owner.data, nullptr);
    EXPECT_EQ(evictions, (std::vector<std::pair<cacheuser_t*, bool>>{{&owner, true}}));
}
