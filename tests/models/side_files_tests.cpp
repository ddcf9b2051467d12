/*
 * Checks the files that can stand beside a map, .lit for coloured light and .ent for entity text,
 * and how light data is unpacked and bounded. Helpers patch a built map so that its light size or
 * entity checksum is known in advance, and the tests then write side files that fit it or miss it.
 * A side file that is refused leaves the map with its own data, so most tests look at the loaded
 * result as well as the console text. Which directory a file sits in matters too: one from below
 * the map's own directory isn't used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/cvar.h"
#include "model_fixture.h"
#include "models/model_table.h"

namespace {

constexpr int LIGHTING = 8;
constexpr int ENTITIES = 0;

// The room with its light lump cut to 100 bytes, which every face's samples still fit or are dropped from.
kit::Bytes MapWithLightLump100() {
    kit::Bytes bsp = kit::BuildMap(ModelFixture::RoomWithDoor(), kit::MapVariant::v29, "a").bsp;
    EXPECT_GE(LumpLength(bsp, LIGHTING), 100);
    // Only the length word in the header changes; the light bytes stay in the file. With one byte
    // per sample the map then has exactly 100 samples, whatever the builder made.
    WriteInt32(bsp, 8 + 8 * LIGHTING, 100);
    return bsp;
}

// A header of 8 bytes, "KLIT" and version 1, then three bytes per sample and `extra` zero bytes to
// spoil the size.
kit::Bytes LitFile(int samples, int extra) {
    kit::Bytes lit = kit::TextBytes("KLIT");
    for (uint8_t b : {1, 0, 0, 0}) lit.push_back(b);
    for (int i = 0; i < samples; ++i)
        for (uint8_t b : {200, 100, 50}) lit.push_back(b);
    lit.resize(lit.size() + static_cast<size_t>(extra), 0);
    return lit;
}

bool AllGrey(const model_t* model) {
    for (int i = 0; i < model->lightsamplecount; ++i) {
        const uint8_t* s = model->lightsamples + 3 * i;
        if (s[0] != s[1] || s[1] != s[2]) return false;
    }
    // A map without samples doesn't count as grey, so a load that lost its light data can't pass.
    return model->lightsamplecount > 0;
}

// The room with the entity lump replaced by the text "123456789" and its zero, whose checksum is 29b1.
kit::Bytes MapWithEntityText123456789() {
    kit::Bytes bsp = kit::BuildMap(ModelFixture::RoomWithDoor(), kit::MapVariant::v29, "a").bsp;
    const size_t offset = static_cast<size_t>(LumpOffset(bsp, ENTITIES));
    // The length is given so that the closing zero is part of the string. The checksum covers the
    // nine digits without that zero.
    const std::string text("123456789\0", 10);
    // The text is laid over the start of the old lump, so no other lump moves and only the length
    // has to be patched.
    std::copy(text.begin(), text.end(), bsp.begin() + static_cast<long>(offset));
    WriteInt32(bsp, 8 + 8 * ENTITIES, 10);
    return bsp;
}

}  // namespace

TEST(SideFiles, AnOutdatedLitFileIsNamedAndTheMapStaysGrey) {
    ModelFixture fixture;
    fixture.WriteMap("a", MapWithLightLump100());
    // The size asked for is 8 + 3 * 100 = 308 bytes; the one extra byte makes 309.
    fixture.dir.Write("ux1/maps/a.lit", LitFile(100, 1));
    const model_t* map = fixture.LoadLevel("maps/a.bsp");
    EXPECT_NE(fixture.core.Output().find("Outdated .lit file (maps/a.lit should be 308 bytes, not 309)\n"),
              std::string::npos);
    EXPECT_EQ(map->lightsamplecount, 100);
    EXPECT_TRUE(AllGrey(map));
}

TEST(SideFiles, ALitFileOfTheRightSizeColoursTheMap) {
    ModelFixture fixture;
    fixture.WriteMap("a", MapWithLightLump100());
    fixture.dir.Write("ux1/maps/a.lit", LitFile(100, 0));
    const model_t* map = fixture.LoadLevel("maps/a.bsp");
    ASSERT_EQ(map->lightsamplecount, 100);
    EXPECT_EQ(map->lightsamples[0], 200);
    // Sample 99 is the last, and its third byte is at 3 * 99 + 2 = 299.
    EXPECT_EQ(map->lightsamples[299], 50);
}

TEST(SideFiles, ALitFileFromALowerGameDirectoryIsIgnored) {
    ModelFixture fixture({"-game", "mod"});
    // The map is in mod and the .lit file in ux1, which the file system searches after mod.
    fixture.dir.Write("mod/maps/a.bsp", MapWithLightLump100());
    fixture.dir.Write("ux1/maps/a.lit", LitFile(100, 0));
    EXPECT_TRUE(AllGrey(fixture.LoadLevel("maps/a.bsp")));
}

TEST(SideFiles, ShortOrForeignLitFilesAreRefused) {
    const struct {
        kit::Bytes lit;
        const char* message;
    } cases[] = {
        {kit::TextBytes("KLI"), "Corrupt .lit file (old version?), ignoring\n"},
        {kit::TextBytes(std::string_view("XLIT\1\0\0\0", 8)), "Corrupt .lit file (old version?), ignoring\n"},
        {kit::TextBytes(std::string_view("KLIT\2\0\0\0", 8)), "Unknown .lit file version (2)\n"},
    };
    ModelFixture fixture;
    fixture.WriteMap("a", MapWithLightLump100());
    for (const auto& c : cases) {
        fixture.dir.Write("ux1/maps/a.lit", c.lit);
        const model_t* map = fixture.LoadLevel("maps/a.bsp");
        EXPECT_NE(fixture.core.Output().find(c.message), std::string::npos) << c.message;
        EXPECT_TRUE(AllGrey(map));
    }
}

TEST(SideFiles, AnEntityFileForTheMapsChecksumWinsOverThePlainOne) {
    ModelFixture fixture;
    fixture.WriteMap("a", MapWithEntityText123456789());
    fixture.dir.Write("ux1/maps/a@29b1.ent", "{ \"checksum\" \"1\" }");
    fixture.dir.Write("ux1/maps/a.ent", "{ \"plain\" \"1\" }");
    EXPECT_STREQ(fixture.LoadLevel("maps/a.bsp")->entitytext, "{ \"checksum\" \"1\" }");
    // Each step takes away the source that won: first the file with the checksum, then, through
    // external_ents, the plain file, which is still on disk. What is left is the text in the map.
    std::filesystem::remove(fixture.dir.path / "ux1/maps/a@29b1.ent");
    EXPECT_STREQ(fixture.LoadLevel("maps/a.bsp")->entitytext, "{ \"plain\" \"1\" }");
    Cvar_Set("external_ents", "0");
    EXPECT_STREQ(fixture.LoadLevel("maps/a.bsp")->entitytext, "123456789");
}

TEST(SideFiles, ABaseDirectoryEntityFileIsIgnoredForAModificationsMap) {
    ModelFixture fixture({"-game", "mod"});
    fixture.dir.Write("mod/maps/a.bsp", MapWithEntityText123456789());
    fixture.dir.Write("ux1/maps/a.ent", "{ \"plain\" \"1\" }");
    EXPECT_STREQ(fixture.LoadLevel("maps/a.bsp")->entitytext, "123456789");
}

TEST(SideFiles, TheConsoleEditionsLightIsTwoBytesPerColouredSample) {
    ModelFixture fixture;
    kit::Bytes bsp = kit::BuildMap(ModelFixture::RoomWithDoor(), kit::MapVariant::k46, "a").bsp;
    const size_t light = static_cast<size_t>(LumpOffset(bsp, LIGHTING));
    const int length = LumpLength(bsp, LIGHTING);
    ASSERT_GE(length, 2);
    bsp[light] = 0xAB;
    bsp[light + 1] = 0xCD;
    fixture.WriteMap("a", bsp);
    const model_t* map = fixture.LoadLevel("maps/a.bsp");
    // Two bytes of the lump become one sample of three bytes.
    EXPECT_EQ(map->lightsamplecount, length / 2);
    // Red is the top five bits of 0xAB, 0xA8. Green joins the low three bits of 0xAB, moved up to
    // 0x60, with the top two bits of 0xCD, moved down to 0x06. Blue is the low six bits of 0xCD,
    // 0x0D, times four: 0x34.
    EXPECT_EQ(map->lightsamples[0], 0xA8);
    EXPECT_EQ(map->lightsamples[1], 0x66);
    EXPECT_EQ(map->lightsamples[2], 0x34);
}

TEST(SideFiles, AFaceWhoseSamplesRunPastTheLightDataHasNone) {
    ModelFixture fixture;
    kit::Bytes bsp = kit::BuildMap(ModelFixture::RoomWithDoor(), kit::MapVariant::v29, "a").bsp;
    const int half = LumpLength(bsp, LIGHTING) / 2;
    WriteInt32(bsp, 8 + 8 * LIGHTING, half);
    fixture.WriteMap("a", bsp);
    const model_t* map = fixture.LoadLevel("maps/a.bsp");
    // The lump was cut in half: faces whose samples would run past it have none, the others fit.
    int lit = 0, unlit = 0;
    for (int i = 0; i < map->surfacecount; ++i) {
        const surface_t& surface = map->surfacelist[i];
        if (!surface.samples) {
            ++unlit;
            continue;
        }
        ++lit;
        int styles = 0;
        while (styles < 4 && surface.styles[styles] != 255) ++styles;
        // The loaded samples take three bytes each, so the pointer distance is divided by 3 to
        // compare with `half`, which counts samples.
        const long offset = (surface.samples - map->lightsamples) / 3;
        // One sample per 16 units and one more to close the edge: a face of 256 x 128 has 17 * 9 =
        // 153 samples for each style.
        const long size = ((surface.extents[0] >> 4) + 1) * ((surface.extents[1] >> 4) + 1);
        EXPECT_LE(offset + styles * size, half) << i;
    }
    // Both kinds have to turn up, or the cut didn't fall between the faces and the loop proved
    // little.
    EXPECT_GT(lit, 0);
    EXPECT_GT(unlit, 0);
}
