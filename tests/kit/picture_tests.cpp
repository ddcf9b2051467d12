// Pictures, the palette, the colour map, and the TGA and PCX image files.
#include <gtest/gtest.h>

#include "kit/image_files.h"
#include "kit/picture.h"
#include "kit_bytes.h"

using kit::Bytes;

namespace {

kit::Palette GreyPalette() {
    kit::Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    return palette;
}

}  // namespace

TEST(PictureFile, IsWidthHeightAndIndicesRowByRow) {
    kit::Picture picture(3, 2);
    picture.At(2, 0) = 5;
    picture.At(0, 1) = 6;
    EXPECT_EQ(kit::PictureBytes(picture), (Bytes{3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 5, 6, 0, 0}));
}

TEST(PaletteFile, IsSevenHundredSixtyEightBytesOfTriples) {
    kit::Palette palette{};
    palette[0] = {1, 2, 3};
    palette[255] = {4, 5, 6};
    const Bytes bytes = kit::PaletteBytes(palette);
    ASSERT_EQ(bytes.size(), 768u);
    EXPECT_EQ(Slice(bytes, 0, 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(Slice(bytes, 765, 3), (Bytes{4, 5, 6}));
}

TEST(ColourMap, DarkensRowByRowAndLeavesFullbrightsAlone) {
    const Bytes map = kit::ColourMap(GreyPalette(), 64, 224);
    ASSERT_EQ(map.size(), 64u * 256u);
    const struct {
        int row, index, expected;
    } cases[] = {
        {32, 100, 100},  // the middle row is the colour itself
        {48, 100, 50},   // a quarter of the way from the end: half as bright
        {0, 100, 200},   // row 0 doubles
        {0, 200, 223},   // ... but only up to the brightest colour that is not a fullbright
        {63, 240, 240},  // fullbrights stay in every row
    };
    for (const auto& c : cases) EXPECT_EQ(map[c.row * 256 + c.index], c.expected) << c.row << " " << c.index;
}

TEST(TgaFile, WritesBlueGreenRedAlphaInTheChosenRowOrder) {
    const kit::RgbaImage image{1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
    const Bytes top_down = kit::TgaFile(image);
    EXPECT_EQ(top_down, (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 32, 0x28,  //
                               3, 2, 1, 4, 7, 6, 5, 8}));
    const Bytes bottom_up = kit::TgaFile(image, {.bits = 24, .top_down = false});
    EXPECT_EQ(Slice(bottom_up, 16, 2), (Bytes{24, 0}));
    EXPECT_EQ(Slice(bottom_up, 18, 6), (Bytes{7, 6, 5, 3, 2, 1}));
}

TEST(TgaFile, RunLengthPacketsCrossRowEnds) {
    // Two rows of two: the first three pixels are equal, so the run reaches into the second row.
    kit::RgbaImage image{2, 2, {}};
    for (int i = 0; i < 3; ++i) image.pixels.insert(image.pixels.end(), {10, 20, 30, 255});
    image.pixels.insert(image.pixels.end(), {1, 2, 3, 255});
    const Bytes tga = kit::TgaFile(image, {.bits = 24, .run_length = true});
    EXPECT_EQ(tga[2], 10);
    EXPECT_EQ(Slice(tga, 18, 100), (Bytes{0x82, 30, 20, 10, 0x00, 3, 2, 1}));
}

TEST(PcxFile, EncodesPaddedRowsAndEndsWithThePalette) {
    kit::Picture picture(3, 2);
    picture.pixels = {5, 5, 5, 200, 1, 2};
    const Bytes pcx = kit::PcxFile(picture, GreyPalette());

    ASSERT_EQ(pcx.size(), 128u + 3u + 5u + 1u + 768u);
    EXPECT_EQ(Slice(pcx, 0, 12), (Bytes{10, 5, 1, 8, 0, 0, 0, 0, 2, 0, 1, 0}));
    EXPECT_EQ(pcx[65], 1);                        // planes
    EXPECT_EQ(Slice(pcx, 66, 2), (Bytes{4, 0}));  // bytes per line: the width made even
    EXPECT_EQ(Slice(pcx, 128, 8),                 // a run of three and the padding; 200 needs a run of one
              (Bytes{0xC3, 5, 0, 0xC1, 200, 1, 2, 0}));
    EXPECT_EQ(pcx[136], 0x0C);
    EXPECT_EQ(Slice(pcx, 137 + 3 * 200, 3), (Bytes{200, 200, 200}));
}
