/*
 * Checks the sprite loader on a good file and on damaged ones. The good file has one single frame
 * and two groups, and a hook in place of the texture upload records the name and flags of each
 * picture in loading order. The damaged files are made from the same bytes, cut short or with one
 * number changed, and go straight to the loader through the fixture, which returns the error as
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "kit/sprite.h"
#include "model_fixture.h"
#include "models/hooks.h"
#include "models/model_table.h"
#include "models/sprite_model.h"

namespace {

std::vector<std::string> names;
std::vector<uint32_t> flags;

texmgrtexture_t* RecordUpload(const modeltexture_t& image) {
    names.push_back(image.name);
    flags.push_back(image.flags);
    return nullptr;
}

kit::SpritePicture Picture(int width, int height) {
    // The origin is the left and top edge around the middle, rounded towards zero: 33 x 20 gives
    // left -16 and top 10.
    return {-width / 2, height / 2, kit::Picture(width, height, 7)};
}

// One single frame of 33 x 20, then two groups of three 8 x 8 pictures.
kit::Sprite ThreeFrames() {
    kit::Sprite sprite;
    sprite.frames.push_back({{Picture(33, 20)}, {}, false});
    for (int i = 0; i < 2; ++i)
        sprite.frames.push_back({{Picture(8, 8), Picture(8, 8), Picture(8, 8)}, {0.1f, 0.2f, 0.3f}, true});
    return sprite;
}

// The error that loading these bytes as a sprite (progs/s.spr) gives, or "(loaded)".
std::string LoadBytesError(ModelFixture& fixture, const kit::Bytes& bytes) {
    return fixture.LoadBytesError("progs/s.spr", bytes, Mod_LoadSpriteModel);
}

}  // namespace

TEST(Sprites, BoundsComeFromTheLargestFrameAndPicturesAreNamedByFrame) {
    // The hook has to be in place before the load, as that is when the pictures are handed over.
    model_hooks.LoadTexture = RecordUpload;
    ModelFixture fixture;
    fixture.dir.Write("ux1/progs/s.spr", kit::SpriteFile(ThreeFrames()));
    model_t* model = fixture.LoadLevel("progs/s.spr");
    EXPECT_EQ(model->modeltype, MODEL_SPRITE);
    EXPECT_EQ(model->framecount, 3);
    // The widest frame is 33 and the highest 20; halved as integers that is 16 and 10. The width
    // counts for both x and y.
    EXPECT_EQ(model->boundsmin, (vec3_t{{-16, -16, -10}}));
    EXPECT_EQ(model->boundsmax, (vec3_t{{16, 16, 10}}));
    // A picture in a group is numbered frame * 100 + its place in the group, so the third picture
    // of frame 2 is 202.
    const std::vector<std::string> expected = {"progs/s.spr:frame0",   "progs/s.spr:frame100", "progs/s.spr:frame101",
                                               "progs/s.spr:frame102", "progs/s.spr:frame200", "progs/s.spr:frame201",
                                               "progs/s.spr:frame202"};
    EXPECT_EQ(names, expected);
    for (uint32_t f : flags) EXPECT_EQ(f, MODTEX_PAD | MODTEX_ALPHA | MODTEX_NOPICMIP);
    const auto* sprite = static_cast<const spritemodel_t*>(model->cachelink.data);
    const spriteframe_t* single = sprite->frames[0].frame;
    EXPECT_EQ(single->up, 10);
    EXPECT_EQ(single->down, -10);
    EXPECT_EQ(single->left, -16);
    // The right edge is left + width, -16 + 33 = 17, so an odd width isn't even about the middle,
    // unlike the model's bounds.
    EXPECT_EQ(single->right, 17);
    EXPECT_EQ(sprite->frames[2].group->numframes, 3);
    EXPECT_EQ(sprite->frames[2].group->intervals[2], 0.3f);
}

TEST(Sprites, EveryCutIsRefusedAndBadGroupsAreNamed) {
    ModelFixture fixture;
    const kit::Bytes file = kit::SpriteFile(ThreeFrames());
    // The whole file has to load first, so that the errors below come from the cuts alone.
    EXPECT_EQ(LoadBytesError(fixture, file), "(loaded)");
    // Every length from 0 to one byte short is tried, so a missing last pixel is noticed too.
    for (size_t length = 0; length < file.size(); ++length) {
        const std::string error =
            LoadBytesError(fixture, kit::Bytes(file.begin(), file.begin() + static_cast<long>(length)));
        EXPECT_TRUE(error.starts_with("Mod_LoadModel: progs/s.spr is damaged (")) << length << ": " << error;
    }
    kit::Sprite zero = ThreeFrames();
    zero.frames[1].intervals[1] = 0;
    EXPECT_EQ(LoadBytesError(fixture, kit::SpriteFile(zero)), "Mod_LoadSpriteGroup: interval<=0");
    kit::Sprite small = ThreeFrames();
    // Only zero and below are refused; a very short interval is fine.
    small.frames[1].intervals[1] = 0.001f;
    EXPECT_EQ(LoadBytesError(fixture, kit::SpriteFile(small)), "(loaded)");
    const struct {
        size_t offset;
        int32_t value;
        const char* error;
    } patches[] = {
        {4, 2, "progs/s.spr has wrong version number (2 should be 1)"},
        {24, 0, "Mod_LoadSpriteModel: Invalid # of frames: 0\n"},
        {24, 1000000, "Mod_LoadModel: progs/s.spr is damaged (1000000 frames do not fit the file)"},
        {36 + 4 + 8, -1, "Mod_LoadModel: progs/s.spr is damaged (frame 0 is -1 x 20)"},
    };
    for (const auto& p : patches) {
        // Each patch starts from a fresh copy, so one wrong number is tested at a time.
        kit::Bytes bad = file;
        WriteInt32(bad, p.offset, p.value);
        EXPECT_EQ(LoadBytesError(fixture, bad), p.error);
    }
    kit::Bytes nogroup = file;
    // Frame 0 takes 4 + 16 + 660 bytes after the header, so frame 1 starts at 716; its type comes
    // first and its picture count is at 720.
    WriteInt32(nogroup, 36 + 4 + 16 + 33 * 20 + 4, 0);
    EXPECT_EQ(LoadBytesError(fixture, nogroup), "Mod_LoadModel: progs/s.spr is damaged (frame group 1 has 0 pictures)");
}
