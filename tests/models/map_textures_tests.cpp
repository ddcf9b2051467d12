/*
 * Builds maps with chosen textures, loads them and checks what became of the textures: animation
 * links, extent limits, uploaded images, sky layers, replacement files, placeholders and liquid
 * flags. The image tests set their hooks before the load. RecordUpload then appends the uploads in
 * order, so a glow layer, a warp target or a sky's front layer comes right after the image it
 * belongs to. The vectors are not emptied here, so checks that begin at entry 0 need them empty
 * when a test starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hunk.h"
#include "model_fixture.h"
#include "models/bsp_textures.h"
#include "models/hooks.h"
#include "models/model_table.h"
#include "models/sky_layers.h"

namespace {

kit::Map RoomWithTextures(const std::vector<std::string>& names) {
    kit::Map map = ModelFixture::RoomWithDoor();
    for (const std::string& name : names) {
        map.textures.push_back(kit::FlatTexture(name, 16, 16, 230));
        // Each texture also gets a brush that uses it. The brushes lie in one place, as their
        // shapes do not matter to these tests.
        map.world.push_back(kit::BoxBrush({-100, -100, 0}, {-90, -90, 10}, name));
    }
    return map;
}

maptexture_t* Texture(const model_t* map, std::string_view name) {
    for (int i = 0; i < map->texturecount; ++i)
        if (map->texturelist[i] && Mod_TextureName(map->texturelist[i]) == name) return map->texturelist[i];
    return nullptr;
}

std::vector<modeltexture_t> uploads;
std::vector<std::string> upload_names;

texmgrtexture_t* RecordUpload(const modeltexture_t& image) {
    uploads.push_back(image);
    upload_names.push_back(image.name);
    return reinterpret_cast<texmgrtexture_t*>(uploads.size());
}

}  // namespace

TEST(MapTextures, AnimationFramesFormACycle) {
    ModelFixture fixture;
    fixture.WriteMap("a", kit::BuildMap(RoomWithTextures({"+0a", "+1a", "+2a", "+aa"}), kit::MapVariant::v29, "a").bsp);
    const model_t* map = fixture.LoadLevel("maps/a.bsp");
    maptexture_t* frames[3] = {Texture(map, "+0a"), Texture(map, "+1a"), Texture(map, "+2a")};
    maptexture_t* alternate = Texture(map, "+aa");
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(frames[k], nullptr);
        // A frame lasts 2 units of the cycle: three frames make 6, and frame 1 covers 2 up to 4.
        // The last frame links back to the first.
        EXPECT_EQ(frames[k]->animtotal, 6);
        EXPECT_EQ(frames[k]->animmin, 2 * k);
        EXPECT_EQ(frames[k]->animmax, 2 * k + 2);
        EXPECT_EQ(frames[k]->animnext, frames[(k + 1) % 3]);
        EXPECT_EQ(frames[k]->animalternate, alternate);
    }
    ASSERT_NE(alternate, nullptr);
    // A lone alternate frame is a cycle of its own, 2 units long and followed by itself, and its
    // alternate is the first main frame.
    EXPECT_EQ(alternate->animtotal, 2);
    EXPECT_EQ(alternate->animnext, alternate);
    EXPECT_EQ(alternate->animalternate, frames[0]);
    // The list ends with the two placeholders.
    EXPECT_EQ(map->texturelist[map->texturecount - 2], r_notexture_mip);
    EXPECT_EQ(map->texturelist[map->texturecount - 1], r_notexture_mip2);
}

TEST(MapTextures, AMissingOrBadFrameIsFatal) {
    // In the first case +2a makes the sequence three frames long, so the absent +1a is noticed.
    // Frames are named 0 to 9 and a to j, which makes k the first letter that is refused; the
    // message names +0a, not the frame with the bad letter.
    const struct {
        std::vector<std::string> names;
        const char* error;
    } cases[] = {
        {{"+0a", "+2a"}, "Missing frame 1 of +0a"},
        {{"+0a", "+ka"}, "Bad animating texture +0a"},
    };
    ModelFixture fixture;
    for (const auto& c : cases) {
        fixture.WriteMap("a", kit::BuildMap(RoomWithTextures(c.names), kit::MapVariant::v29, "a").bsp);
        EXPECT_EQ(fixture.LoadError("maps/a.bsp"), c.error);
    }
    // The console edition leaves an incomplete sequence unlinked.
    fixture.WriteMap("a", kit::BuildMap(RoomWithTextures({"+0a", "+2a"}), kit::MapVariant::k46, "a").bsp);
    EXPECT_EQ(fixture.LoadError("maps/a.bsp"), "(loaded)");
}

TEST(MapTextures, ExtentsUpTo2000Load) {
    const struct {
        double face_size;
        const char* error;
    } cases[] = {{2000, "(loaded)"}, {2016, "Bad surface extents"}};
    ModelFixture fixture;
    for (const auto& c : cases) {
        kit::Map map;
        map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
        // The room is 4096 wide, more than either face size, so its large faces are cut and
        // face_size decides the outcome.
        kit::AddRoom(map.world, {-2048, -2048, 0}, {2048, 2048, 128}, 16, "stone");
        map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
        map.face_size = c.face_size;
        fixture.WriteMap("a", kit::BuildMap(map, kit::MapVariant::v29, "a").bsp);
        EXPECT_EQ(fixture.LoadError("maps/a.bsp"), c.error) << c.face_size;
    }
}

TEST(MapTextures, ImagesAreMadeFromTheMapsPixelsWithFullbrightLayersAndWarpTargets) {
    model_hooks.LoadTexture = RecordUpload;
    ModelFixture fixture;
    kit::Map map = ModelFixture::RoomWithDoor();
    map.textures.push_back(kit::FlatTexture("{grate", 16, 16, 240));
    map.textures.push_back(kit::FlatTexture("*water1", 16, 16, 5));
    map.world.push_back(kit::BoxBrush({-100, -100, 0}, {-90, -90, 10}, "{grate"));
    map.world.push_back(kit::BoxBrush({-100, 50, 0}, {-90, 60, 10}, "*water1", kit::Contents::water));
    fixture.WriteMap("yard", kit::BuildMap(map, kit::MapVariant::v29, "yard").bsp);
    const model_t* world = fixture.LoadLevel("maps/yard.bsp");
    // Colour 240 is fullbright, so {grate is split into a base and a glow layer, and the brace in
    // its name makes both of them alpha-tested. Colour 5 is not fullbright, so *water1 has no glow
    // layer, but as a liquid it gets a warp target to be drawn into.
    const struct {
        const char* name;
        uint32_t flags;
        bool rgba;
    } expected[] = {
        {"maps/yard.bsp:stone", MODTEX_MIPMAP, false},
        {"maps/yard.bsp:door", MODTEX_MIPMAP, false},
        {"maps/yard.bsp:{grate", MODTEX_MIPMAP | MODTEX_ALPHA | MODTEX_NOBRIGHT, false},
        {"maps/yard.bsp:{grate_glow", MODTEX_MIPMAP | MODTEX_ALPHA | MODTEX_FULLBRIGHT, false},
        {"maps/yard.bsp:*water1", 0, false},
        {"maps/yard.bsp:*water1_warp", MODTEX_NOPICMIP | MODTEX_RENDERTARGET, true},
    };
    ASSERT_EQ(uploads.size(), std::size(expected));
    for (size_t i = 0; i < uploads.size(); ++i) {
        EXPECT_EQ(upload_names[i], expected[i].name);
        EXPECT_EQ(uploads[i].flags, expected[i].flags) << expected[i].name;
        EXPECT_EQ(uploads[i].rgba, expected[i].rgba) << expected[i].name;
        EXPECT_EQ(uploads[i].owner, world);
    }
    const maptexture_t* water = Texture(world, "*water1");
    EXPECT_EQ(water->warpdirty, 1);
    EXPECT_NE(water->warpimage, nullptr);
}

namespace {

const uint8_t* RedSeven() {
    // Static, so the pointer stays valid after the return. Colours take 4 bytes each, so byte 28
    // is the red of colour 7.
    static uint8_t palette[1024] = {};
    palette[4 * 7] = 255;
    return palette;
}

}  // namespace

TEST(MapTextures, ASkyTextureIsCutIntoItsTwoLayers) {
    model_hooks.LoadTexture = RecordUpload;
    model_hooks.Palette = RedSeven;
    ModelFixture fixture;
    kit::Map map = ModelFixture::RoomWithDoor();
    // The left (front) half is colour 7 with a hole of 0 in its first row; the right (back) half is colour 3.
    kit::Texture sky = kit::FlatTexture("sky1", 256, 128, 3);
    // x stops at 128 in rows of 256, which leaves the right half at 3.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) sky.pixels[static_cast<size_t>(y * 256 + x)] = y == 0 ? 0 : 7;
    map.textures.push_back(sky);
    map.textures.push_back(kit::FlatTexture("sky2", 64, 32, 3));
    map.world.push_back(kit::BoxBrush({-100, -100, 0}, {-90, -90, 10}, "sky1"));
    map.world.push_back(kit::BoxBrush({-100, 50, 0}, {-90, 60, 10}, "sky2"));
    fixture.WriteMap("yard", kit::BuildMap(map, kit::MapVariant::v29, "yard").bsp);
    fixture.LoadLevel("maps/yard.bsp");
    EXPECT_NE(fixture.core.Output().find("Sky texture sky2 is 64 x 32, expected 256 x 128\n"), std::string::npos);
    // Other textures are uploaded before the sky, so its back layer is looked up by name. If it is
    // missing, back ends at the size and the assert below stops the test before the vectors are
    // read past their end.
    size_t back = 0;
    while (back < upload_names.size() && upload_names[back] != "maps/yard.bsp:sky1_back") ++back;
    ASSERT_LT(back + 1, uploads.size());
    EXPECT_EQ(upload_names[back + 1], "maps/yard.bsp:sky1_front");
    EXPECT_EQ(uploads[back].width, 128);
    EXPECT_EQ(uploads[back].flags, 0u);
    EXPECT_EQ(uploads[back + 1].flags, MODTEX_ALPHA);
    // The layers stay on the level's hunk, so their pixels can be looked at.
    EXPECT_EQ(uploads[back].data[0], 3);
    // The hole is 0 in the map and 255, the transparent index, in the front layer. A layer is 128
    // wide, so entry 128 opens the second row, which has no hole.
    EXPECT_EQ(uploads[back + 1].data[0], 255);
    EXPECT_EQ(uploads[back + 1].data[128], 7);
    // The last sky loaded is sky2, whose front half is colour 3 (black here); a red front would give 1, 0, 0.
    EXPECT_EQ(sky_layers.flatcolour[0], 0);
}

namespace {

uint8_t* FoundImages(const char* path, int* width, int* height) {
    const std::string name = path;
    // *water1 is found in the map's own directory, with # in place of the *, and stone in the
    // shared one. A null for other names means there is no such file.
    if (name != "textures/yard/#water1" && name != "textures/stone" && name != "textures/stone_luma") return nullptr;
    *width = 2;
    *height = 2;
    return static_cast<uint8_t*>(Hunk_Alloc(16, "image"));
}

}  // namespace

TEST(MapTextures, ReplacementImagesComeFromTheTexturesDirectory) {
    model_hooks.LoadTexture = RecordUpload;
    model_hooks.LoadImageFile = FoundImages;
    ModelFixture fixture;
    kit::Map map = ModelFixture::RoomWithDoor();
    map.textures.push_back(kit::FlatTexture("*water1", 16, 16, 5));
    map.world.push_back(kit::BoxBrush({-100, 50, 0}, {-90, 60, 10}, "*water1", kit::Contents::water));
    fixture.WriteMap("yard", kit::BuildMap(map, kit::MapVariant::v29, "yard").bsp);
    fixture.LoadLevel("maps/yard.bsp");
    // The door has no image file, so it keeps the map's pixels and a name that begins with the
    // map's. The glow layer of stone comes from its _luma file, and the warp target is named after
    // the image that replaced *water1.
    const std::vector<std::string> expected = {"textures/stone", "textures/stone_luma", "maps/yard.bsp:door",
                                               "textures/yard/#water1", "textures/yard/#water1_warp"};
    EXPECT_EQ(upload_names, expected);
    EXPECT_TRUE(uploads[0].rgba);
    EXPECT_EQ(uploads[0].flags, MODTEX_MIPMAP);
    EXPECT_EQ(uploads[1].flags, MODTEX_MIPMAP);
}

TEST(MapTextures, TexinfoNumbersPastTheMapsTexturesArePlaceholders) {
    ModelFixture fixture;
    kit::Bytes bsp = kit::BuildMap(ModelFixture::RoomWithDoor(), kit::MapVariant::v29, "a").bsp;
    // The first number in the texture lump is its count of textures. The loader's list has two
    // placeholders after them, at count and count + 1.
    const int32_t count = ReadInt32(bsp, static_cast<size_t>(LumpOffset(bsp, 2)));
    const size_t texinfo = static_cast<size_t>(LumpOffset(bsp, 6));
    // A texinfo record is 40 bytes long and holds its texture number at byte 32.
    WriteInt32(bsp, texinfo + 32, count);           // texinfo 0 names the first placeholder
    WriteInt32(bsp, texinfo + 40 + 32, count + 1);  // texinfo 1 one past it
    fixture.WriteMap("a", bsp);
    const model_t* map = fixture.LoadLevel("maps/a.bsp");
    EXPECT_EQ(map->texinfolist[0].texture, r_notexture_mip);
    EXPECT_EQ(map->texinfolist[0].flags & TEXINFO_MISSING, 0);
    // Number count is an ordinary entry of the list and is not reported. Number count + 1 is
    // reported as missing, and it too ends up with the first placeholder, told apart by
    // TEXINFO_MISSING.
    EXPECT_EQ(map->texinfolist[1].texture, r_notexture_mip);
    EXPECT_NE(map->texinfolist[1].flags & TEXINFO_MISSING, 0);
    EXPECT_NE(fixture.core.Output().find("Mod_LoadTexinfo: 1 texture(s) missing from BSP file\n"), std::string::npos);
}

TEST(MapTextures, WaterThatSeesDryLeavesIsSeeThroughAndAbsentLiquidsAreToo) {
    ModelFixture fixture;
    kit::Map map = ModelFixture::RoomWithDoor();
    map.textures.push_back(kit::FlatTexture("*water1", 16, 16, 5));
    map.world.push_back(kit::BoxBrush({-128, -128, 0}, {128, 128, 16}, "*water1", kit::Contents::water));
    fixture.WriteMap("a", kit::BuildMap(map, kit::MapVariant::v29, "a").bsp);
    const model_t* world = fixture.LoadLevel("maps/a.bsp");
    // Water is the one liquid in this map; the other three flags are set because no leaf of their
    // kind exists.
    EXPECT_EQ(world->transparentliquids, SURF_WATER | SURF_SLIME | SURF_LAVA | SURF_TELE);
    // Without visibility the water leaves see everything too.
    map.visibility = false;
    fixture.WriteMap("a", kit::BuildMap(map, kit::MapVariant::v29, "a").bsp);
    EXPECT_NE(fixture.LoadLevel("maps/a.bsp")->transparentliquids & SURF_WATER, 0);
}
