// Alias models, their normal table, and sprites.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/alias_model.h"
#include "kit/alias_normals.h"
#include "kit/sprite.h"
#include "kit_bytes.h"

using kit::Bytes;

namespace {

// A small model that still fills each section of the file, shared by the layout tests. Each vertex
// is three packed coordinates followed by its normal index, here 7, 8 and 9. The expected offsets
// and sizes in those tests follow from these counts, so adding a vertex or a pixel here moves
// them.
kit::AliasModel OneTriangle() {
    kit::AliasModel model;
    model.scale = {2, 2, 2};
    model.skin_width = 2;
    model.skin_height = 2;
    model.skins = {{.images = {{1, 2, 3, 4}}}};
    model.texcoords = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}};
    model.triangles = {{1, {0, 2, 1}}};
    model.frames = {{.poses = {{"stand", {{1, 2, 3, 7}, {5, 0, 9, 8}, {4, 4, 4, 9}}}}}};
    return model;
}

}  // namespace

TEST(AliasModelFile, HeaderCountsAndSectionsFollowTheLayout) {
    const Bytes mdl = kit::AliasModelFile(OneTriangle());
    // 84 header + 8 skin (type word and four pixels) + 36 texture coordinates + 16 triangle + 40
    // frame = 184. The offsets below are running sums of these, so a longer section shifts those
    // after it.
    ASSERT_EQ(mdl.size(), 184u);
    EXPECT_EQ(Slice(mdl, 0, 12), (Bytes{'U', 'X', 'P', 'O', 6, 0, 0, 0, 0, 0, 0, 0x40}));  // scale x 2.0
    EXPECT_EQ(Slice(mdl, 48, 32),
              (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0,              // skins, 2 x 2, verts
                     1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));           // tris, frames, sync, flags
    EXPECT_EQ(Slice(mdl, 84, 8), (Bytes{0, 0, 0, 0, 1, 2, 3, 4}));                // a single skin
    EXPECT_EQ(Slice(mdl, 116, 12), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));  // third coordinate
    // The facing word comes first, then the corners in the model's own order 0, 2, 1; sorting them
    // would flip the winding.
    EXPECT_EQ(Slice(mdl, 128, 16), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}));
    // After type word 0 come the smallest and largest value of each axis on its own: x of 1, 5, 4
    // gives 1 and 5, y of 2, 0, 4 gives 0 and 4. The fourth byte of both corners is 0, so the
    // normals do not enter the box.
    EXPECT_EQ(Slice(mdl, 144, 12), (Bytes{0, 0, 0, 0, 1, 0, 3, 0, 5, 4, 9, 0}));  // single frame, box from vertices
    EXPECT_EQ(Slice(mdl, 156, 16), Padded("stand", 16));
    EXPECT_EQ(Slice(mdl, 172, 12), (Bytes{1, 2, 3, 7, 5, 0, 9, 8, 4, 4, 4, 9}));
}

TEST(AliasModelFile, GroupsCarryCountsIntervalsAndTheUnionBox) {
    kit::AliasModel model = OneTriangle();
    model.skins = {{.images = {{1, 1, 1, 1}, {2, 2, 2, 2}}, .intervals = {0.5f, 1}}};
    // The poses do not overlap (0 to 2 and 7 to 9), so the union box 0 to 9 cannot be mistaken for
    // the box of either one.
    const kit::AliasPose low{"a", {{0, 0, 0, 0}, {1, 1, 1, 0}, {2, 2, 2, 0}}};
    const kit::AliasPose high{"b", {{9, 9, 9, 0}, {8, 8, 8, 0}, {7, 7, 7, 0}}};
    model.frames = {{.poses = {low, high}, .intervals = {0.5f, 1}}};
    const Bytes mdl = kit::AliasModelFile(model);

    // A group starts with type word 1, the count and one interval per image; the pixels follow
    // after the last interval. 0.5f is 0x3F000000, stored low byte first.
    EXPECT_EQ(Slice(mdl, 84, 16), (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F}));
    EXPECT_EQ(Slice(mdl, 100, 8), (Bytes{1, 1, 1, 1, 2, 2, 2, 2}));
    const size_t frames = 84 + 24 + 36 + 16;
    EXPECT_EQ(Slice(mdl, frames, 24), (Bytes{1, 0, 0, 0,    2, 0, 0,    0,   0, 0, 0, 0, 9, 9, 9, 0,  //
                                             0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F}));
    EXPECT_EQ(Slice(mdl, frames + 24, 8), (Bytes{0, 0, 0, 0, 2, 2, 2, 0}));  // first pose's own box
    // Each pose in the group has an 8-byte box, a 16-byte name and 12 bytes of vertices, with no
    // type word of its own: 160 + 24 + 2 * 36 = 256.
    EXPECT_EQ(mdl.size(), frames + 24 + 2 * (24 + 12));
}

TEST(AliasNormals, TableHasTheFixedEntriesAndUnitVectors) {
    const auto& table = kit::AliasNormals();
    const struct {
        int index;
        float x, y, z;
    } fixed[] = {
        {0, -0.525731f, 0, 0.850651f},    {1, -0.442863f, 0.238856f, 0.864188f},     {2, -0.295242f, 0, 0.955423f},
        {3, -0.309017f, 0.5f, 0.809017f}, {161, -0.688191f, -0.587785f, -0.425325f},
    };
    for (const auto& f : fixed) {
        EXPECT_NEAR(table[f.index][0], f.x, 2e-6) << f.index;
        EXPECT_NEAR(table[f.index][1], f.y, 2e-6) << f.index;
        EXPECT_NEAR(table[f.index][2], f.z, 2e-6) << f.index;
    }
    for (int i = 0; i < 162; ++i) {
        const auto& n = table[i];
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-5) << i;
        // Compares each pair once. The lookup of entry 77 below depends on this: with a duplicate
        // in the table, another index could be an equally good answer.
        for (int j = 0; j < i; ++j) EXPECT_NE(table[j], n) << i << " " << j;
    }
    // Between the fixed entries the table runs from the top down.
    EXPECT_GE(table[4][2], table[100][2]);
    EXPECT_EQ(kit::NearestAliasNormal(0, 0, 1), kit::NearestAliasNormal(0.01f, 0, 1));
    EXPECT_EQ(kit::NearestAliasNormal(table[77][0], table[77][1], table[77][2]), 77);
}

TEST(AliasModelFile, PackedVerticesUseScaleAndOrigin) {
    kit::AliasModel model;
    // The box is divided into 255 steps per axis: x spans 51, so 0.2; y gets 1 and z gets 2. This
    // must run before packing, which then turns x = 0 into (0 + 10) / 0.2 = 50 and z = 600 into
    // 300, more than a byte holds.
    kit::FitAliasScale(model, {-10, 0, 0}, {41, 255, 510});
    EXPECT_FLOAT_EQ(model.scale[0], 0.2f);
    const kit::AliasVertex v = kit::PackAliasVertex(model, {0, 100, 600}, {0, 0, 1});
    EXPECT_EQ(v.x, 50);
    EXPECT_EQ(v.y, 100);
    EXPECT_EQ(v.z, 255);  // beyond the box: clamped
    EXPECT_NEAR(kit::AliasNormals()[v.normal][2], 1, 0.05);
}

TEST(SpriteFile, HeaderTakesTheLargestFrameAndGroupsTheirIntervals) {
    kit::Sprite sprite;
    sprite.orientation = 2;
    // Neither picture is the larger one both ways (2 x 1 and 1 x 3), so the header's 2 x 3 shows
    // that width and height are maximised separately.
    kit::Picture small(2, 1, 7);
    kit::Picture tall(1, 3, 8);
    sprite.frames = {{.pictures = {{-1, 1, small}}},
                     {.pictures = {{0, 0, tall}, {0, 0, small}}, .intervals = {0.5f, 1}}};
    const Bytes spr = kit::SpriteFile(sprite);

    EXPECT_EQ(Slice(spr, 0, 36), (Bytes{'U', 'X', 'S', 'P', 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,  //
                                        2,   0,   0,   0,   3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Type word 0, the signed offsets -1 and 1, width, height, then the pixels: 4 + 16 + 2 = 22
    // bytes, which puts the group at 58.
    EXPECT_EQ(Slice(spr, 36, 22), (Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 2, 0, 0, 0,  //
                                         1, 0, 0, 0, 7,    7}));
    EXPECT_EQ(Slice(spr, 58, 16), (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F}));
    EXPECT_EQ(spr.size(), 58u + 16 + (16 + 3) + (16 + 2));
}
