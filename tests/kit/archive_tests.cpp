// Packs and WAD2 archives.
#include <gtest/gtest.h>

#include "kit/pack.h"
#include "kit/wad.h"
#include "kit_bytes.h"

using kit::Bytes;

TEST(PackFile, DataFollowsTheHeaderAndTheDirectoryComesLast) {
    const kit::PackEntry entries[] = {{"gfx/a.lmp", {1, 2, 3}}, {"b", {9}}};
    const Bytes pack = kit::PackFile(entries);

    // 12 bytes of header, 3 + 1 bytes of data without padding, and two directory entries of 64
    // bytes.
    ASSERT_EQ(pack.size(), 12u + 4u + 128u);
    EXPECT_EQ(Slice(pack, 0, 12), (Bytes{'P', 'A', 'C', 'K', 16, 0, 0, 0, 128, 0, 0, 0}));
    EXPECT_EQ(Slice(pack, 12, 4), (Bytes{1, 2, 3, 9}));
    EXPECT_EQ(Slice(pack, 16, 56), Padded("gfx/a.lmp", 56));
    // After the 56 name bytes come the data's offset and size. The second entry's data starts at
    // 12 + 3 = 15.
    EXPECT_EQ(Slice(pack, 72, 8), (Bytes{12, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(Slice(pack, 80, 56), Padded("b", 56));
    EXPECT_EQ(Slice(pack, 136, 8), (Bytes{15, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(PackFile, NamesKeepRoomForTheirTerminator) {
    // The name field has 56 bytes, so 55 characters still leave a zero at the end and 56 must
    // throw.
    const kit::PackEntry fits[] = {{std::string(55, 'n'), {}}};
    EXPECT_EQ(Slice(kit::PackFile(fits), 12 + 55, 1), Bytes{0});
    const kit::PackEntry too_long[] = {{std::string(56, 'n'), {}}};
    EXPECT_THROW(kit::PackFile(too_long), std::length_error);
}

TEST(WadFile, LumpsAreAlignedAndDescribedInTheDirectory) {
    kit::Picture disc(2, 1);
    disc.pixels = {7, 8};
    const kit::WadLump lumps[] = {kit::WadPictureLump("DISC", disc), {"conchars", kit::kWadRaw, {4, 5, 6}}};
    const Bytes wad = kit::WadFile(lumps);

    // The picture takes 8 bytes of size plus 2 pixels, padded from 10 to 12; the raw lump is
    // padded from 3 to 4. So the directory starts at 12 + 12 + 4 = 28, with 32 bytes per entry.
    ASSERT_EQ(wad.size(), 28u + 64u);
    EXPECT_EQ(Slice(wad, 0, 12), (Bytes{'W', 'A', 'D', '2', 2, 0, 0, 0, 28, 0, 0, 0}));
    EXPECT_EQ(Slice(wad, 12, 16), (Bytes{2, 0, 0, 0, 1, 0, 0, 0, 7, 8, 0, 0, 4, 5, 6, 0}));
    // The sizes are those before padding, 10 and not 12, while the next lump's offset, 24, does
    // count the padding.
    EXPECT_EQ(Slice(wad, 28, 16), (Bytes{12, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 'B', 0, 0, 0}));
    EXPECT_EQ(Slice(wad, 44, 16), Padded("DISC", 16));
    EXPECT_EQ(Slice(wad, 60, 16), (Bytes{24, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 'D', 0, 0, 0}));
    EXPECT_EQ(Slice(wad, 76, 16), Padded("conchars", 16));
}

// Unlike a pack name, a lump name needs no terminator: 16 characters fit and 17 throw. With an
// empty lump the directory starts at 12, and the name sits 16 bytes into its entry.
TEST(WadFile, ANameMayFillAllSixteenBytes) {
    const kit::WadLump fits[] = {{"abcdefghijklmnop", kit::kWadRaw, {}}};
    EXPECT_EQ(Slice(kit::WadFile(fits), 12 + 16, 16), Padded("abcdefghijklmnop", 16));
    const kit::WadLump too_long[] = {{"abcdefghijklmnopq", kit::kWadRaw, {}}};
    EXPECT_THROW(kit::WadFile(too_long), std::length_error);
}
