/*
 * Checks where the lightmap allocator puts rectangles in its blocks of 1024 by 1024, and which
 * requests it refuses. The allocator keeps its skyline between calls, so every position depends on
 * the rectangles placed before it.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "world/lightmap_atlas.h"

namespace {

struct placed_t {
    int block, x, y;
    bool added;
};

placed_t Place(lightmapallocator_t& a, int w, int h) {
    placed_t p = {};
    p.block = AllocBlock(a, w, h, &p.x, &p.y, &p.added);
    return p;
}

}  // namespace

TEST(LightmapAtlas, RectanglesGoWhereTheSkylineIsLowestAndNeverTouchTheRightEdge) {
    lightmapallocator_t a = {};
    // The rectangle of width 1000 goes to x = 16, the first start where the tallest column beneath
    // it is 4; further left it would rest on the 8. Block 0 still has rows free above 1015 at the
    // end, yet the last step lands in block 1: the search does not go back.
    const struct {
        int w, h;
        placed_t want;
    } steps[] = {
        {16, 8, {0, 0, 0, true}},
        {16, 4, {0, 16, 0, false}},
        {8, 2, {0, 32, 0, false}},
        {1000, 10, {0, 16, 4, false}},
        {23, 1, {0, 0, 14, false}},
        {1, 1, {0, 1016, 0, false}},
        {1023, 1000, {0, 0, 15, false}},
        {1023, 1000, {1, 0, 0, true}},
        // Column 1023 of block 1 is still free, but a run of 4 never starts at 1020.
        {4, 4, {1, 0, 1000, false}},
    };
    int n = 0;
    for (const auto& s : steps) {
        const placed_t got = Place(a, s.w, s.h);
        EXPECT_EQ(got.block, s.want.block) << "step " << n;
        EXPECT_EQ(got.x, s.want.x) << "step " << n;
        EXPECT_EQ(got.y, s.want.y) << "step " << n;
        EXPECT_EQ(got.added, s.want.added) << "step " << n;
        ++n;
    }
}

TEST(LightmapAtlas, SizesOutsideABlockAndTheBlockAfterTheLastAreFatal) {
    for (const auto& size : {std::pair{0, 4}, {-3, 4}, {1024, 4}, {4, 0}, {4, 1025}}) {
        lightmapallocator_t a = {};
        int x, y;
        bool added;
        EXPECT_THROW(AllocBlock(a, size.first, size.second, &x, &y, &added), SysError)
            << size.first << " x " << size.second;
    }
    lightmapallocator_t a = {};
    int x, y;
    bool added;
    // Each rectangle takes a block's full height, so every call opens a new block.
    for (int i = 0; i < MAX_LIGHTMAP_BLOCKS; ++i) AllocBlock(a, 1023, 1024, &x, &y, &added);
    EXPECT_EQ(a.numblocks, MAX_LIGHTMAP_BLOCKS);
    EXPECT_THROW(AllocBlock(a, 1, 1, &x, &y, &added), SysError);
}
