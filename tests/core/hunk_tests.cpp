/*
 * Checks the hunk allocator, which hands out blocks from both ends of one buffer and releases them
 * by going back to a mark. A test creates a Hunk to set the allocator up, and the expected sizes
 * follow from 16-byte rounding plus a 32-byte header. Fatal errors are caught as text through
 * FatalText.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/cache.h"
#include "core/errors.h"
#include "core/hunk.h"
#include "support/error_text.h"

namespace {

// Owns the buffer that the global allocator works in, so it must outlive every block the test
// uses. A new one starts the allocator afresh.
struct Hunk {
    explicit Hunk(int size) : memory(size) {
        Hunk_Init(memory.data(), size);
        Cache_Init();
    }
    alignas(16) std::vector<uint8_t> memory;
};

}  // namespace

TEST(Hunk, BlocksAreRoundedTo16BytesAfterA32ByteHeader) {
    const struct {
        int request;
        int block;
    } cases[] = {{1, 48}, {16, 48}, {17, 64}, {0, 32}, {1000, 1040}};
    for (const auto& c : cases) {
        // A fresh hunk per case makes the low mark equal to the size of one block: 17 rounds up to
        // 32 and becomes 64 with its header, and a request for 0 still costs 32.
        Hunk hunk(65536);
        Hunk_Alloc(c.request, "x");
        EXPECT_EQ(Hunk_LowMark(), c.block) << c.request;
    }
}

TEST(Hunk, ReleasingToAMarkGivesZeroedMemoryBack) {
    Hunk hunk(65536);
    Hunk_Alloc(64, "level start");
    const int mark = Hunk_LowMark();
    auto* level = static_cast<uint8_t*>(Hunk_Alloc(64, "map"));
    // Dirties the block, so that the zero read after the second allocation shows it was cleared
    // again.
    level[0] = 7;
    Hunk_FreeToLowMark(mark);
    EXPECT_EQ(Hunk_LowMark(), mark);
    auto* again = static_cast<uint8_t*>(Hunk_Alloc(64, "map"));
    EXPECT_EQ(again, level);
    EXPECT_EQ(again[0], 0);
}

TEST(Hunk, OnlyOneTemporaryBlockExists) {
    Hunk hunk(65536);
    void* first = Hunk_TempAlloc(1000);
    ASSERT_NE(first, nullptr);
    // The second request releases the first block and lands in the same place, so the earlier
    // pointer must not be used as separate memory.
    EXPECT_EQ(Hunk_TempAlloc(1000), first);
    EXPECT_EQ(Hunk_HighMark(), 0);  // taking the mark releases the temporary block
}

TEST(Hunk, TheHighEndReportsExhaustionAndTheLowEndIsFatal) {
    Hunk hunk(4096);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Hunk_HighAllocName(5000), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hunk_HighAlloc: failed on 5040 bytes\n");
    // 5000 rounds up to 5008, and the header makes 5040, more than the 4096 available.
    EXPECT_EQ(FatalText([] { Hunk_Alloc(5000, "big"); }), "Hunk_Alloc: failed on 5040 bytes");
    EXPECT_EQ(FatalText([] { Hunk_Alloc(-1, "bad"); }), "Hunk_Alloc: bad size: -1");
    // Rounding this size up and adding a header would overflow an int, so it is refused before any
    // arithmetic.
    EXPECT_EQ(FatalText([] { Hunk_Alloc(INT32_MAX, "huge"); }), "Hunk_Alloc: bad size: 2147483647");
    EXPECT_EQ(FatalText([] { Hunk_HighAllocName(-4); }), "Hunk_HighAllocName: bad size: -4");
    // No allocation has succeeded so far, so the low mark is 0 and 16 lies beyond the used part.
    EXPECT_EQ(FatalText([] { Hunk_FreeToLowMark(Hunk_LowMark() + 16); }), "Hunk_FreeToLowMark: bad mark 16");
    EXPECT_EQ(FatalText([] { Hunk_FreeToHighMark(32); }), "Hunk_FreeToHighMark: bad mark 32");
}

TEST(Hunk, PrintListsConsecutiveBlocksOfOneNameOnOneLine) {
    Hunk hunk(65536);
    Hunk_Alloc(16, "zone");
    Hunk_Alloc(16, "sizebuf");
    Hunk_Alloc(16, "sizebuf");
    Hunk_Alloc(0, "abcdefghijklmnopqrstuvwxyz0123");
    Hunk_HighAllocName(100);
    testing::internal::CaptureStdout();
    Hunk_Print_f();
    // The two sizebuf blocks of 48 are summed to 96, and the long name is cut to 23 characters.
    // The high block takes 112 + 32 = 144, and the rest is 65536 - 176 - 144 = 65216.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "          :   65536 total hunk size\n"
              "-------------------------\n"
              "          :      48     zone (TOTAL)\n"
              "          :      96  sizebuf (TOTAL)\n"
              "          :      32 abcdefghijklmnopqrstuvw (TOTAL)\n"
              "-------------------------\n"
              "          :   65216 REMAINING\n"
              "-------------------------\n"
              "          :     144     temp (TOTAL)\n"
              "-------------------------\n"
              "       5 total blocks\n");
}

TEST(Hunk, TheCheckFindsATrashedHeader) {
    Hunk hunk(65536);
    auto* block = static_cast<int32_t*>(Hunk_Alloc(16, "victim"));
    Hunk_Check();
    // The 32-byte header is eight ints just before the block: index -8 is the sentinel and -7 the
    // size.
    block[-8] = 0;
    EXPECT_EQ(FatalText(Hunk_Check), "Hunk_Check: trahsed sentinal");
    // The sentinel is checked first and has to be restored before the size test can be reached. A
    // size of 8 is smaller than the header itself.
    block[-8] = 0x1df001ed;
    block[-7] = 8;
    EXPECT_EQ(FatalText(Hunk_Check), "Hunk_Check: bad size");
}
