/*
 * Calls the sprite frame chooser and the quad builder directly on hand-made structures, without a
 * scene or a map. The first test covers which picture a frame number and a time select, the other
 * two where the corners of the quad land for each orientation type.
 */
#include <gtest/gtest.h>

#include "models/sprite_model.h"
#include "scene/entities.h"
#include "world/sprite_frames.h"

namespace {

// Frame 0 a single picture; frame 1 a group of three ending at 0.1, 0.2 and 0.3 s.
struct AnimatedSprite {
    // The descriptors and the group point at this object's own members, so a copy would still
    // refer to the original's pictures.
    AnimatedSprite() {
        group = {3, ends, pictures};
        descs[0] = {0, &still, nullptr};
        descs[1] = {1, nullptr, &group};
        sprite.numframes = 2;
        sprite.frames = descs;
    }
    spriteframe_t still = {}, first = {}, second = {}, third = {};
    float ends[3] = {0.1f, 0.2f, 0.3f};
    spriteframe_t* pictures[3] = {&first, &second, &third};
    spritegroup_t group;
    spriteframedesc_t descs[2];
    spritemodel_t sprite = {};
};

}  // namespace

TEST(SpriteFrames, AGroupShowsThePictureWhoseEndTimeIsNext) {
    AnimatedSprite s;
    // The phase is added to the time and the sum wraps at the last end time: 0.15 + 0.1 = 0.25
    // lies before 0.3 and shows the third picture, while 0.31 wraps to 0.01 and shows the first.
    // Frame 5 is out of range and falls back to frame 0, and a hugely negative time still has to
    // give a picture of the group.
    const struct {
        int frame;
        float phase;
        double time;
        const spriteframe_t* shown;
    } cases[] = {
        {1, 0, 0.15, &s.second}, {1, 0, 0.31, &s.first}, {1, 0.1f, 0.15, &s.third}, {1, 0, 0.2999, &s.third},
        {0, 0, 7.0, &s.still},   {5, 0, 7.0, &s.still},  {1, 0, -1e30, &s.first},
    };
    for (const auto& c : cases) {
        cliententity_t e = {};
        e.frame = c.frame;
        e.animphase = c.phase;
        EXPECT_EQ(R_DrawSprite(e, s.sprite, "s.spr", c.time), c.shown) << c.frame << " " << c.time;
    }
}

TEST(SpriteFrames, CornersFollowTheOrientationType) {
    spriteframe_t frame = {};
    frame.up = 8;
    frame.down = -8;
    frame.left = -4;
    frame.right = 4;
    frame.smax = 1;
    frame.tmax = 0.5f;
    // The viewer stands at the origin looking along +x, so right is -y and up is +z. For a
    // parallel sprite at (100, 0, 0), left -4 along right gives y = 4 and up 8 gives z = 8.
    const spriteview_t view = {{{0, 0, 0}}, {{0, -1, 0}}, {{0, 0, 1}}};
    const struct {
        int32_t type;
        vec3_t origin;
        vec3_t angles;
        vec3_t corner1;  // up, left
    } cases[] = {
        {SPRITE_VP_PARALLEL_UPRIGHT, {{100, 0, 0}}, {{0, 0, 0}}, {{100, 4, 8}}},
        {SPRITE_FACING_UPRIGHT, {{0, 100, 0}}, {{0, 0, 0}}, {{-4, 100, 8}}},
        {SPRITE_VP_PARALLEL, {{100, 0, 0}}, {{0, 0, 0}}, {{100, 4, 8}}},
        {SPRITE_ORIENTED, {{100, 0, 0}}, {{0, 90, 0}}, {{96, 0, 8}}},
        // Roll 90: the up axis runs along the view's negative right vector.
        {SPRITE_VP_PARALLEL_ORIENTED, {{100, 0, 0}}, {{0, 0, 90}}, {{100, 8, -4}}},
    };
    for (const auto& c : cases) {
        cliententity_t e = {};
        e.origin = c.origin;
        e.angles = c.angles;
        spritevertex_t quad[4];
        ASSERT_TRUE(R_BuildSpriteQuad(e, c.type, frame, view, quad));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(quad[1].position[i], c.corner1[i], 1e-2) << c.type << " " << i;
        // Corner 0 is at the bottom and takes tmax; corner 2 is on the right and takes smax.
        EXPECT_FLOAT_EQ(quad[0].texcoord[1], 0.5f);
        EXPECT_FLOAT_EQ(quad[2].texcoord[0], 1);
        EXPECT_EQ(quad[3].colour[3], 255);
    }
}

TEST(SpriteFrames, AFacingSpriteSeenFromStraightAboveIsALine) {
    spriteframe_t frame = {};
    frame.up = 8;
    frame.down = -8;
    frame.left = -4;
    frame.right = 4;
    cliententity_t e = {};
    e.origin = {{0, 0, -100}};
    spritevertex_t quad[4];
    // The sprite lies straight below the viewer, so the horizontal direction to it has no length
    // and gives no right axis. The call still succeeds, with the upper left and upper right
    // corners on the same point.
    ASSERT_TRUE(R_BuildSpriteQuad(e, SPRITE_FACING_UPRIGHT, frame, {}, quad));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(quad[1].position[i], quad[2].position[i]);
    // A type the builder does not know is reported by the return value.
    EXPECT_FALSE(R_BuildSpriteQuad(e, 5, frame, {}, quad));
}
