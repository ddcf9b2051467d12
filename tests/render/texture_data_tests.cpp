/*
 * Checks the texture calculations that need no device: mip chain sizes, upload sizes, palettes,
 * edge colours, premultiplied alpha and skin recolouring. Each test calls one of the functions
 * directly with small inputs whose results can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "render/texture_data.h"

TEST(TextureData, MipChainsEndWhenTheSmallerSideIsOne) {
    const struct {
        uint32_t w, h;
        int levels;
        uint64_t bytes;
    } cases[] = {{1, 4, 1, 16}, {256, 64, 7, 87376}, {4096, 4096, 13, 89478484}, {2, 2, 2, 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(TexMgr_MipLevels(c.w, c.h), c.levels) << c.w << "x" << c.h;
        EXPECT_EQ(TexMgr_MipChainBytes(c.w, c.h), c.bytes) << c.w << "x" << c.h;
    }
}

TEST(TextureData, UploadSizeFollowsPicmipAndTheDeviceLimit) {
    const struct {
        uint32_t w, h;
        int picmip;
        uint32_t max;
        texsize_t expected;
    } cases[] = {
        {64, 16, 2, 16384, {16, 4}},        {2, 2, 2, 16384, {1, 1}},     {8192, 1024, 0, 4096, {4096, 512}},
        {1024, 8192, 0, 4096, {512, 4096}}, {64, 64, 0, 16384, {64, 64}}, {8192, 1, 0, 4096, {4096, 1}},
    };
    for (const auto& c : cases) {
        const texsize_t size = TexMgr_UploadSize(c.w, c.h, c.picmip, c.max);
        EXPECT_EQ(size.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(size.height, c.expected.height) << c.w << "x" << c.h;
    }
}

TEST(TextureData, PalettesKeepTheirTransparentAndBrightEntries) {
    std::array<uint8_t, 768> rgb;
    // Entry i becomes (i, i, i), so an expected colour shows its own index: 224 is 0xE0.
    for (int i = 0; i < 768; ++i) rgb[i] = static_cast<uint8_t>(i / 3);
    const palettes_t p = TexMgr_BuildPalettes(rgb);
    EXPECT_EQ(p.standard[1], 0xFF010101u);
    EXPECT_EQ(p.standard[255], 0x00FFFFFFu);
    EXPECT_EQ(p.conchars[0], 0x00000000u);
    EXPECT_EQ(p.conchars[255], 0x00FFFFFFu);
    // Entries from 224 up are the bright ones. Each of the two palettes turns the other's range
    // into opaque black, not transparent.
    EXPECT_EQ(p.fullbright[223], 0xFF000000u);
    EXPECT_EQ(p.fullbright[224], 0xFFE0E0E0u);
    EXPECT_EQ(p.fullbright[255], 0xFFFFFFFFu);
    EXPECT_EQ(p.fullbright_alpha[255], 0u);
    EXPECT_EQ(p.nobright[223], 0xFFDFDFDFu);
    EXPECT_EQ(p.nobright[224], 0xFF000000u);
    EXPECT_EQ(p.nobright_alpha[255], 0u);
}

TEST(TextureData, TransparentTexelsTakeTheirOpaqueNeighboursColourAcrossTheEdges) {
    // 3 x 1: opaque red, transparent, opaque blue; the transparent texel at the left wraps to the right edge.
    std::vector<uint8_t> row = {0, 0, 0, 0, 200, 0, 0, 255, 0, 0, 100, 255};
    TexMgr_AlphaEdgeFix(row.data(), 3, 1);
    // Neighbours of texel 0 (wrapping in both directions of a 1-row image): 1 and 2, each counted three times.
    EXPECT_EQ(row[0], 100);
    // Red is 3 x 200 / 6 = 100 and blue 3 x 100 / 6 = 50. Alpha stays 0, so the texel remains
    // invisible.
    EXPECT_EQ(row[1], 0);
    EXPECT_EQ(row[2], 50);
    EXPECT_EQ(row[3], 0);
}

TEST(TextureData, PremultiplyShiftsByEight) {
    std::vector<uint8_t> texel = {255, 128, 10, 128};
    TexMgr_Premultiply(texel);
    // 255 x 128 >> 8 = 127, where dividing by 255 would give 128. Alpha itself is unchanged.
    EXPECT_EQ(texel, (std::vector<uint8_t>{127, 64, 5, 128}));
}

TEST(TextureData, SkinColoursReplaceTheShirtAndPantsRows) {
    const std::array<uint8_t, 256> t = TexMgr_ColorTranslation(1, 9);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(t[16 + i], 16 + i);
        // Shirt colour 1 maps 16 to 31 onto itself. Pants colour 9 maps 96 to 111 onto 144 to 159
        // in reverse, so 96 becomes 159 and 111 becomes 144.
        EXPECT_EQ(t[96 + i], 159 - i);
    }
    EXPECT_EQ(t[15], 15);
    EXPECT_EQ(t[112], 112);
}
