/*
 * Drives the pose and movement blending of alias models with hand-picked times and checks the
 * blend that comes back. A small model built in memory supplies the frame table. The blend's
 * history is kept in the entity, so successive calls on one entity build on each other and their
 * order matters, while a new entity starts afresh. The last test checks two helpers that work from
 * plain values alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/alias_model.h"
#include "models/model.h"
#include "scene/entities.h"
#include "world/alias_draw.h"
#include "world/alias_interpolation.h"

namespace {

// A header followed by its frame table: frame 0 a single pose (pose 0), frame 1 a group of four poses (1..4)
// with interval 0.1, frame 2 a single pose (pose 5).
struct PosedModel {
    // The vector zeroes its bytes, so header fields not set below are 0. The frame table follows
    // the header directly, and header->frames holds its byte offset, not a pointer.
    PosedModel() : block(sizeof(aliasheader_t) + 3 * sizeof(aliasframe_t)) {
        header = reinterpret_cast<aliasheader_t*>(block.data());
        header->numframes = 3;
        header->numposes = 6;
        header->frames = sizeof(aliasheader_t);
        aliasframe_t* frames = AliasData<aliasframe_t>(header, header->frames);
        frames[0] = {0, 1, 0.1f, {}, {}, {}};
        frames[1] = {1, 4, 0.1f, {}, {}, {}};
        frames[2] = {5, 1, 0.1f, {}, {}, {}};
    }
    aliaslerp_t Frame(cliententity_t& e, int frame, double time, float lerpmodels = 1, int32_t flags = 0) {
        aliaslerp_t out = {};
        R_AliasSetupFrame(e, *header, "progs/test.mdl", flags, frame, time, lerpmodels, out);
        return out;
    }
    std::vector<uint8_t> block;
    // Points into block, so a copied PosedModel would still refer to the original's bytes.
    aliasheader_t* header;
};

cliententity_t Entity() {
    cliententity_t e = {};
    e.interpflags = INTERP_RESETANIM | INTERP_RESETMOVE;
    return e;
}

}  // namespace

TEST(AliasInterpolation, AFrameGroupCyclesWithTheClockWhateverThePhase) {
    PosedModel model;
    const struct {
        double time;
        float phase;
        int pose;
    } cases[] = {{0.0, 0, 1},
                 {0.15, 0, 2},
                 {0.25, 0.7f, 3},
                 {0.39, 0.3f, 4},
                 {0.45, 0, 1},
                 {0.85, 0, 1},
                 // The server's clock: negative or absurd times play the group as at time 0.
                 {-0.35, 0, 1},
                 {1e30, 0, 1}};
    // At 0.25 two intervals of 0.1 have passed, giving index 2 and pose 3, and the phase of 0.7
    // changes nothing. At 0.45 index 4 wraps to 0, so pose 1 shows again.
    for (const auto& c : cases) {
        cliententity_t e = Entity();
        e.animphase = c.phase;
        EXPECT_EQ(model.Frame(e, 1, c.time, 0).topose, c.pose) << c.time;
    }
}

TEST(AliasInterpolation, ANewPoseBlendsInOverItsIntervalUnlessTheModelMayNot) {
    PosedModel model;
    // Setting 1 respects MODEL_NOLERP, 2 blends in spite of it and 0 does not blend. Without a
    // blend the entity is wholly in pose 5: frompose 5, mix 1.
    const struct {
        float lerpmodels;
        int32_t flags;
        int frompose;
        float posemix;
    } cases[] = {
        {1, 0, 0, 0.5f}, {2, 0, 0, 0.5f}, {2, MODEL_NOLERP, 0, 0.5f}, {1, MODEL_NOLERP, 5, 1}, {0, 0, 5, 1},
    };
    for (const auto& c : cases) {
        cliententity_t e = Entity();
        // This call settles the entity on pose 0 and the next starts the change to pose 5 at the
        // same time. The third comes 0.05 later, half of the 0.1 interval, hence a mix of 0.5.
        model.Frame(e, 0, 10.0, c.lerpmodels, c.flags);
        const aliaslerp_t out = model.Frame(e, 2, 10.0, c.lerpmodels, c.flags);
        EXPECT_EQ(out.topose, 5);
        const aliaslerp_t later = model.Frame(e, 2, 10.05, c.lerpmodels, c.flags);
        EXPECT_EQ(later.frompose, c.frompose) << c.lerpmodels << " " << c.flags;
        EXPECT_NEAR(later.posemix, c.posemix, 1e-4) << c.lerpmodels << " " << c.flags;
    }
}

TEST(AliasInterpolation, RestartsAndStepEndTimesSetWhereTheBlendBegins) {
    PosedModel model;
    cliententity_t e = Entity();
    aliaslerp_t out = model.Frame(e, 0, 5.0);
    EXPECT_EQ(e.interpflags & INTERP_RESETANIM, 0);
    EXPECT_EQ(out.frompose, 0);
    EXPECT_EQ(out.topose, 0);

    // A restart requested for the next pose change shows that pose at once.
    e.interpflags |= INTERP_RESETANIM2;
    out = model.Frame(e, 2, 5.0);
    EXPECT_EQ(out.frompose, 5);
    EXPECT_EQ(e.interpflags & INTERP_RESETANIM2, 0);

    // With the step's end time known, a single pose blends until then; a step that ends where it began is done.
    model.Frame(e, 0, 6.0);
    e.interpflags |= INTERP_FINALPOSE_ENDTIME;
    e.poseendtime = 6.4f;
    // The blend began at 6.0 and ends at 6.4, so at 6.1 it is 0.1 / 0.4 = 0.25 done; the frame's
    // own interval of 0.1 would have finished it.
    EXPECT_NEAR(model.Frame(e, 0, 6.1).posemix, 0.25f, 1e-5);
    e.poseendtime = e.posestarttime;
    EXPECT_FLOAT_EQ(model.Frame(e, 0, 6.1).posemix, 1);
}

TEST(AliasInterpolation, BadFrameAndPoseNumbersAreRepaired) {
    PosedModel model;
    cliententity_t e = Entity();
    EXPECT_EQ(model.Frame(e, 7, 1.0).topose, 0);
    EXPECT_EQ(model.Frame(e, -1, 1.0).topose, 0);
    // Pose 40 is past the model's last pose, 5, so the blend must fall back to pose 0 instead of
    // using it as an index.
    e.posefrom = 40;
    e.poseto = 0;
    const aliaslerp_t out = model.Frame(e, 0, 1.0);
    EXPECT_EQ(out.frompose, 0);
}

TEST(AliasInterpolation, SteppingEntitiesGlideBetweenTheirLastTwoPlaces) {
    const struct {
        bool viewmodel;
        bool lerpmove;
        uint8_t flags;
        float x;
        float yaw;
    } cases[] = {
        {false, true, INTERP_MOVESTEP, 50, 0},  // halfway, yaw 350 -> 10 through 0
        {false, false, INTERP_MOVESTEP, 100, 10},
        {true, true, INTERP_MOVESTEP, 100, 10},
        {false, true, 0, 100, 10},
    };
    for (const auto& c : cases) {
        cliententity_t e = {};
        e.interpflags = INTERP_RESETMOVE | c.flags;
        e.angles = {{0, 350, 0}};
        aliaslerp_t out;
        // The first call records the starting place, the one at 3.0 finds the entity moved and
        // starts the glide, and the one at 3.05 catches it half way, at x = 50.
        R_SetupEntityTransform(e, c.viewmodel, 2.0, c.lerpmove, out);
        e.origin = {{100, 0, 0}};
        e.angles = {{0, 10, 0}};
        R_SetupEntityTransform(e, c.viewmodel, 3.0, c.lerpmove, out);
        R_SetupEntityTransform(e, c.viewmodel, 3.05, c.lerpmove, out);
        EXPECT_NEAR(out.origin[0], c.x, 1e-3) << c.viewmodel << c.lerpmove << int(c.flags);
        // Compares angles modulo a full turn: 360 against 0 gives 900, which leaves 180, and less
        // 180 that is 0.
        EXPECT_NEAR(std::fmod(out.angles[YAW] - c.yaw + 540, 360) - 180, 0, 1e-3);
    }
}

TEST(AliasDraw, AlphaBytesAndTheViewModelsStretch) {
    const struct {
        uint8_t alpha;
        bool lightmapsonly;
        float drawn;
    } alphas[] = {{0, false, 1}, {255, false, 1}, {1, false, 0}, {128, false, 127 / 254.0f}, {1, true, 1}};
    for (const auto& c : alphas) EXPECT_FLOAT_EQ(R_AliasEntityAlpha(c.alpha, c.lightmapsonly), c.drawn) << +c.alpha;
    // Above 90 degrees the full stretch is tan(fov / 2), 1.428148 for 110. The scale sets how much
    // of it applies: 1 + 0.5 x 0.428148 = 1.214074.
    const struct {
        float fov, fovscale, stretch;
    } fovs[] = {{90, 1, 1}, {110, 1, 1.428148f}, {110, 0, 1}, {110, 0.5f, 1.214074f}, {60, 1, 1}};
    for (const auto& c : fovs) EXPECT_NEAR(R_ViewModelScale(c.fov, c.fovscale), c.stretch, 1e-5) << c.fov;
}
