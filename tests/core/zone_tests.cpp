/*
 * Checks the zone allocator, which hands out blocks from one buffer. Building a Zone makes its
 * buffer the current one, and the Z_ calls then work on it without being given it, so they must
 * run while that Zone is alive. Most tests choose sizes that leave an exact remainder and read the
 * block layout from the distance between returned pointers. FatalText runs a call that is expected
 * to fail and gives back its error text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/zone.h"
#include "support/error_text.h"

namespace {

// The zone's head before the first block.
constexpr int ZONE_HEAD = 48;

struct Zone {
    // `blocks` bytes of blocks after the head.
    explicit Zone(int blocks) : memory(ZONE_HEAD + blocks) { Z_ClearZone(memory.data(), ZONE_HEAD + blocks); }
    std::vector<uint8_t> memory;
};

// Two blocks allocated in a row have equal headers, so the distance between their data is the full
// size of the first block.
ptrdiff_t Distance(const void* from, const void* to) {
    return static_cast<const uint8_t*>(to) - static_cast<const uint8_t*>(from);
}

}  // namespace

// Header and tail mark add 36 bytes and the sum is rounded up to a multiple of 8. Length 4 gives
// exactly 40, length 5 gives 41 and so 48, and length 0 still takes a block of 40.
TEST(Zone, BlocksHoldTheHeaderAndTailMarkInMultiplesOfEight) {
    const struct {
        int length;
        ptrdiff_t block;
    } cases[] = {{1, 40}, {4, 40}, {5, 48}, {0, 40}, {100, 136}};
    for (const auto& c : cases) {
        Zone zone(4096);
        void* first = Z_Malloc(c.length);
        void* second = Z_Malloc(1);
        EXPECT_EQ(Distance(first, second), c.block) << c.length;
    }
}

TEST(Zone, ARemainderOfMoreThan64BytesIsSplitOff) {
    {
        Zone zone(256);
        Z_Malloc(152);  // a 192-byte block leaves 64 bytes, too few to keep apart
        EXPECT_EQ(FatalText([] { Z_Malloc(1); }), "Z_Malloc: failed on allocation of 1 bytes");
    }
    {
        Zone zone(256);
        void* first = Z_Malloc(144);  // a 184-byte block leaves 72
        EXPECT_EQ(Distance(first, Z_Malloc(1)), 184);
    }
}

TEST(Zone, FreeingABlockBetweenFreeBlocksMergesAllThree) {
    // Each 8-byte request takes 44 bytes, rounded to 48, and the 100-byte one takes exactly the
    // remaining 136, so nothing is left over.
    Zone zone(3 * 48 + 136);
    void* a = Z_Malloc(8);
    void* b = Z_Malloc(8);
    void* c = Z_Malloc(8);
    Z_Malloc(100);  // takes the rest, so the next search starts over from the first block
    Z_Free(a);
    Z_Free(c);
    Z_Free(b);
    Z_CheckHeap();
    // This needs 108 + 36 = 144 bytes, exactly the three blocks together, so it succeeds just when
    // all of them have merged.
    EXPECT_EQ(Z_Malloc(3 * 48 - 36), a);
}

TEST(Zone, AllocationsAreZeroed) {
    Zone zone(512);
    auto* first = static_cast<uint8_t*>(Z_Malloc(64));
    std::memset(first, 0xAB, 64);
    Z_Free(first);
    auto* again = static_cast<uint8_t*>(Z_Malloc(64));
    // The same address must come back, or the zeros could be those of memory the test had not yet
    // filled.
    ASSERT_EQ(again, first);
    EXPECT_EQ(std::vector<uint8_t>(again, again + 64), std::vector<uint8_t>(64, 0));
}

TEST(Zone, BadFreesAreFatal) {
    Zone zone(512);
    EXPECT_EQ(FatalText([] {
                  void* p = Z_Malloc(16);
                  Z_Free(p);
                  Z_Free(p);
              }),
              "Z_Free: freed a freed pointer");
    // A pointer into the middle of the data has no valid header in front of it, so the id check
    // must stop it.
    EXPECT_EQ(FatalText([] { Z_Free(static_cast<uint8_t*>(Z_Malloc(64)) + 16); }),
              "Z_Free: freed a pointer without ZONEID");
    EXPECT_EQ(FatalText([] {
                  void* p = Z_Malloc(16);
                  Z_Free(p);
                  Z_Realloc(p, 32);
              }),
              "Z_Realloc: realloced a freed pointer");
    Z_Free(nullptr);
}

// Adding the 36 bytes of overhead to INT32_MAX does not fit in 32 bits, so the length has to be
// refused before the sum can wrap to a small size. The message names the length asked for, not the
// rounded one.
TEST(Zone, ImpossibleLengthsFailLikeAnExhaustedZone) {
    Zone zone(512);
    EXPECT_EQ(FatalText([] { Z_Malloc(-1); }), "Z_Malloc: failed on allocation of -1 bytes");
    EXPECT_EQ(FatalText([] { Z_Malloc(INT32_MAX); }), "Z_Malloc: failed on allocation of 2147483647 bytes");
    EXPECT_EQ(FatalText([] { Z_Malloc(1024); }), "Z_Malloc: failed on allocation of 1024 bytes");
}

TEST(Zone, ReallocKeepsWhatFitsAndZeroesTheRest) {
    Zone zone(4096);
    auto* small = static_cast<uint8_t*>(Z_Malloc(100));
    for (int i = 0; i < 100; ++i) small[i] = static_cast<uint8_t>(i + 1);
    auto* shrunk = static_cast<uint8_t*>(Z_Realloc(small, 10));
    EXPECT_EQ(std::vector<uint8_t>(shrunk, shrunk + 10), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    auto* grown = static_cast<uint8_t*>(Z_Realloc(Z_Realloc(shrunk, 100), 1000));
    EXPECT_EQ(grown[9], 10);
    EXPECT_EQ(std::vector<uint8_t>(grown + 100, grown + 1000), std::vector<uint8_t>(900, 0));
    // A null pointer makes Z_Realloc act as a plain allocation.
    EXPECT_EQ(static_cast<uint8_t*>(Z_Realloc(nullptr, 8))[0], 0);
    Z_CheckHeap();
}

// The grown block starts at the free block before the old one, and its headers fall on the old bytes.
TEST(Zone, ReallocIntoTheFreeBlockBeforeKeepsEveryByte) {
    Zone zone(4096);
    void* before = Z_Malloc(100);
    auto* moving = static_cast<uint8_t*>(Z_Malloc(100));
    for (int i = 0; i < 100; ++i) moving[i] = static_cast<uint8_t>(0x80 + i);
    Z_Free(before);
    // Counted from the first block, the old data starts at 136 + 32 = 168. The new block takes 150
    // + 36 bytes, rounded to 192, so its zeroed data reaches 182 and the remainder's header lands
    // at 192, both inside the old bytes. The contents must therefore be secured before either is
    // written.
    auto* grown = static_cast<uint8_t*>(Z_Realloc(moving, 150));
    ASSERT_EQ(grown, before);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(grown[i], 0x80 + i) << i;
    for (int i = 100; i < 150; ++i) ASSERT_EQ(grown[i], 0) << i;
    Z_CheckHeap();
}

TEST(Zone, TheHeapCheckFindsABrokenBlock) {
    Zone zone(4096);
    auto* block = static_cast<int32_t*>(Z_Malloc(16));
    Z_Malloc(16);
    // The block's size goes from 56 to 64, so its end lies 8 bytes past the start of the second
    // block.
    block[-8] += 8;  // the size field of the header
    EXPECT_EQ(FatalText(Z_CheckHeap), "Z_CheckHeap: block size does not touch the next block\n");
}

TEST(Zone, StrdupCopiesTheText) {
    Zone zone(512);
    EXPECT_STREQ(Z_Strdup("korva"), "korva");
}
