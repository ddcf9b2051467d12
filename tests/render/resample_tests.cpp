// The texture resampler: each axis that grows is filtered with Catmull-Rom, which passes through the source texels,
// and each axis that keeps its size or shrinks with Mitchell, which blurs them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/textures.h"

namespace {

// A 4 x 4 image, black but for one texel at (1, 1), in a buffer with room for the larger result.
std::vector<uint8_t> OneBrightTexel(size_t room) {
    std::vector<uint8_t> pixels(room * 4, 0);
    for (int c = 0; c < 4; ++c) pixels[(1 * 4 + 1) * 4 + c] = 255;
    return pixels;
}

}  // namespace

TEST(Resample, GrowingAxesUseCatmullRomAndKeptAxesUseMitchell) {
    // Growing three times puts output texel 4 exactly over source texel 1, where Catmull-Rom gives the source
    // value; Mitchell at scale 1 weighs a texel 16/18 and each neighbour 1/18: 255 x 16 / 18 = 226.7, 255 / 18 = 14.2.
    const struct {
        int new_width, new_height;
        bool grow_horizontally;
    } cases[] = {{12, 4, true}, {4, 12, false}};
    const uint8_t expected_kept[4] = {14, 227, 14, 0};
    for (const auto& c : cases) {
        std::vector<uint8_t> pixels = OneBrightTexel(48);
        TexMgr_ResampleTexture(pixels.data(), 4, 4, c.new_width, c.new_height);
        for (int kept = 0; kept < 4; ++kept) {
            const int x = c.grow_horizontally ? 4 : kept;
            const int y = c.grow_horizontally ? kept : 4;
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_EQ(pixels[(y * c.new_width + x) * 4 + channel], expected_kept[kept])
                    << c.new_width << "x" << c.new_height << " at " << x << "," << y << " channel " << channel;
        }
    }
}
