// Monster stepping: the ground test, steps up and off ledges, flying and swimming, turning, and the chase.
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/monster_move.h"
#include "server/physics.h"

namespace {

// The origin lies 24 above the feet, so a monster on the floor has z 24 and one on the 64-high
// block z 88.
constexpr vec3_t MONSTER_MINS = {{-16, -16, -24}};
constexpr vec3_t MONSTER_MAXS = {{16, 16, 40}};

// The tests run several monsters through one room. Each case frees its monster and unlinks it from
// the area tree, so that it does not stand in the way of the next.
struct MonsterTest : PhysicsTest {
    edict_t* Monster(const vec3_t& origin, int flags) {
        edict_t* ed = Spawn(origin, MONSTER_MINS, MONSTER_MAXS, SOLID_SLIDEBOX);
        ED_Float(ed, FIELD_MOVETYPE) = MOVETYPE_STEP;
        ED_SetFlags(ed, flags | FL_MONSTER);
        // The most a monster turns in one call, in degrees; the turning test counts on 20.
        ED_Float(ed, FIELD_YAW_SPEED) = 20;
        return ed;
    }
};

// The block of the test room stands at -32..32 in x and y, 64 high.
TEST_F(MonsterTest, TheGroundTestWantsGroundUnderEveryCorner) {
    Start(TestRoom());
    // The box reaches 16 to each side. At x 20 it spans 4 to 36 while the block ends at 32, so the
    // two corners at 36 hang over the floor 64 below, and that alone makes the answer false.
    const struct {
        vec3_t origin;
        bool ground;
    } cases[] = {
        {{{-150, 150, 24}}, true},   // on the floor: every corner is above solid
        {{{0, 0, 88}}, true},        // on top of the block
        {{{20, 0, 88}}, false},      // two corners over a drop of 64
        {{{-150, 150, 64}}, false},  // 40 above the floor: no corner rests
    };
    for (const auto& c : cases) {
        edict_t* monster = Monster(c.origin, FL_ONGROUND);
        EXPECT_EQ(SV_CheckGroundBelow(monster), c.ground) << c.origin[0] << " " << c.origin[2];
        ED_MarkFree(monster);
        SV_UnlinkFromArea(monster);
    }
}

TEST_F(MonsterTest, AWalkingStepClimbsALowStepAndRefusesALedge) {
    Start(StepRoom());
    // The steps begin at x 64. From 40 the box's front goes from 56 to 72, so it must climb: 16
    // units are within reach and z becomes 40, 24 are not and nothing changes. From 80 a move of
    // -48 ends with the front at 48, clear of the step, and z falls back to 24. This room has no
    // block, so in the last case only the flag says that the monster is on the ground.
    const struct {
        vec3_t origin, move;
        int flags;
        bool moved;
        float end_x, end_z;
        bool onground;
    } cases[] = {
        {{{40, 128, 24}}, {{16, 0, 0}}, FL_ONGROUND, true, 56, 40, true},    // up the 16-unit step
        {{{40, -128, 24}}, {{16, 0, 0}}, FL_ONGROUND, false, 40, 24, true},  // 24 units is a wall
        {{{80, 128, 40}}, {{-48, 0, 0}}, FL_ONGROUND, true, 32, 24, true},   // down 16 units again
        {{{0, 0, 88}}, {{64, 0, 0}}, FL_ONGROUND, false, 0, 88, true},       // 64 above the floor: nothing to step onto
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin[0] << " " << c.origin[1] << " by " << c.move[0]);
        edict_t* monster = Monster(c.origin, c.flags);
        EXPECT_EQ(SV_StepMove(monster, c.move, true), c.moved);
        EXPECT_NEAR(ED_Vector(monster, FIELD_ORIGIN)[0], c.end_x, 0.01);
        // A looser bound than for x, because a trace stops about 1/32 above the surface it meets.
        EXPECT_NEAR(ED_Vector(monster, FIELD_ORIGIN)[2], c.end_z, 0.05);
        EXPECT_EQ((ED_Flags(monster) & FL_ONGROUND) != 0, c.onground);
        ED_MarkFree(monster);
        SV_UnlinkFromArea(monster);
    }
}

TEST_F(MonsterTest, AMonsterWalksOffALedgeOnlyWhenPartlyOffGroundAlready) {
    Start(TestRoom());
    // From x 20 a step of 32 ends at 52, where the box starts at 36 and has left the block. An
    // ordinary monster refuses and stays. One with FL_PARTIALGROUND goes over the edge, keeps its
    // height for this step and loses FL_ONGROUND, which leaves the falling to physics.
    const struct {
        int flags;
        bool moved;
        float end_x;
        bool onground;
    } cases[] = {{FL_ONGROUND, false, 20, true}, {FL_ONGROUND | FL_PARTIALGROUND, true, 52, false}};
    for (const auto& c : cases) {
        edict_t* monster = Monster({{20, 0, 88}}, c.flags);
        EXPECT_EQ(SV_StepMove(monster, {{32, 0, 0}}, true), c.moved);
        EXPECT_FLOAT_EQ(ED_Vector(monster, FIELD_ORIGIN)[0], c.end_x);
        EXPECT_FLOAT_EQ(ED_Vector(monster, FIELD_ORIGIN)[2], 88);
        EXPECT_EQ((ED_Flags(monster) & FL_ONGROUND) != 0, c.onground);
        ED_MarkFree(monster);
        SV_UnlinkFromArea(monster);
    }
}

TEST_F(MonsterTest, AFlyerKeepsItsHeightNearItsEnemyAndAFishStaysInWater) {
    kit::Map map = TestRoom();
    map.world.push_back(kit::BoxBrush({-240, -240, 0}, {-100, -100, 64}, "stone", kit::Contents::water));
    Start(map);
    edict_t* enemy = Spawn({{-150, 150, 50}}, MONSTER_MINS, MONSTER_MAXS, SOLID_SLIDEBOX);
    // The enemy's z is 50 and the flyer keeps between 30 and 40 above it: at 50 above it sinks by
    // 8, at 10 above it rises by 8, at 35 it stays level. The water ends at -100, so a swimmer
    // going 64 from -150 would end at -86, outside, and is refused, while one from -200 ends at
    // -136, inside.
    const struct {
        vec3_t origin;
        int flags;
        bool has_enemy, moved;
        float end_z;
    } cases[] = {
        {{{-200, 150, 100}}, FL_FLY, true, true, 92},     // 50 above: 8 lower
        {{{-200, 150, 60}}, FL_FLY, true, true, 68},      // 10 above: 8 higher
        {{{-200, 150, 85}}, FL_FLY, true, true, 85},      // 35 above: level
        {{{-200, 150, 100}}, FL_FLY, false, true, 100},   // no enemy: level
        {{{-150, -150, 30}}, FL_SWIM, false, false, 30},  // the step leaves the water
        {{{-200, -200, 30}}, FL_SWIM, false, true, 30},   // inside it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin[0] << " " << c.origin[2]);
        // Small boxes keep the cases apart: a flyer stepping 16 from x -200 ends with its front at
        // -180, short of the enemy, whose box starts at -166.
        edict_t* monster = Spawn(c.origin, {{-4, -4, -4}}, {{4, 4, 4}}, SOLID_SLIDEBOX);
        ED_SetFlags(monster, c.flags);
        // Entity 0 is the world and stands for having no enemy.
        ED_Int(monster, FIELD_ENEMY) = c.has_enemy ? EDICT_TO_PROG(enemy) : 0;
        const vec3_t move = c.flags & FL_SWIM ? vec3_t{{64, 64, 0}} : vec3_t{{16, 0, 0}};
        EXPECT_EQ(SV_StepMove(monster, move, true), c.moved);
        EXPECT_FLOAT_EQ(ED_Vector(monster, FIELD_ORIGIN)[2], c.end_z);
        ED_MarkFree(monster);
        SV_UnlinkFromArea(monster);
    }
}

TEST_F(MonsterTest, AMonsterStillTurningHoldsItsPlaceYetReportsSuccess) {
    Start(TestRoom());
    // Yaws are stored in steps of 360/65536 degrees, hence 19.995117 (3640 steps) and 340.00488
    // (61896 steps) in place of 20 and 340. A target exactly 180 away is approached by turning
    // down. With 160 degrees left the step is taken back; with 20 left it stands, and it goes
    // along the ideal yaw of 40, whose cosine is 0.766, not along the yaw reached.
    const struct {
        float yaw, ideal;
        float end_yaw, end_x;
    } cases[] = {
        {0, 180, 340.00488f, -150},  // turns 20 of 180 and waits
        {170, 180, 180, -166},       // faces it after the turn and steps
        {0, 40, 19.995117f, -150 + 16 * 0.76604444f},
    };
    for (const auto& c : cases) {
        edict_t* monster = Monster({{-150, 150, 24}}, FL_ONGROUND);
        ED_Vector(monster, FIELD_ANGLES)[1] = c.yaw;
        // The result is true in the first case as well, although the monster has not moved: the
        // caller must not take it for a change of place.
        EXPECT_TRUE(SV_StepInDirection(monster, c.ideal, 16));
        EXPECT_FLOAT_EQ(ED_Vector(monster, FIELD_ANGLES)[1], c.end_yaw);
        EXPECT_NEAR(ED_Vector(monster, FIELD_ORIGIN)[0], c.end_x, 0.001);
        ED_MarkFree(monster);
        SV_UnlinkFromArea(monster);
    }
}

TEST_F(MonsterTest, MoveToGoalDoesNothingInMidAir) {
    Start(TestRoom());
    // Neither on the ground nor flying nor swimming, so the monster has nothing to push off from.
    edict_t* monster = Monster({{-150, 150, 100}}, 0);
    edict_t* goal = Spawn({{150, 150, 24}}, MONSTER_MINS, MONSTER_MAXS, SOLID_SLIDEBOX);
    ED_Int(monster, FIELD_GOALENTITY) = EDICT_TO_PROG(goal);
    // SV_MoveToGoal takes its arguments as a script's builtin call does: the monster in self, the
    // distance in the first parameter, the result in the return global.
    pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(monster);
    pr_globals[GLOBAL_PARM0].f = 12;
    // Starts at something other than 0, so that the 0 below proves the function wrote it.
    pr_globals[GLOBAL_RETURN].f = 5;
    SV_MoveToGoal();
    EXPECT_EQ(pr_globals[GLOBAL_RETURN].f, 0);
    EXPECT_EQ(ED_Vec(monster, FIELD_ORIGIN), (vec3_t{{-150, 150, 100}}));
}

TEST_F(MonsterTest, AChasingMonsterGetsNearerItsGoal) {
    Start(TestRoom());
    edict_t* monster = Monster({{-150, 150, 24}}, FL_ONGROUND);
    // The straight line between the two crosses the block in the middle of the room, so the
    // monster has to find a way round.
    edict_t* goal = Spawn({{150, -150, 24}}, MONSTER_MINS, MONSTER_MAXS, SOLID_SLIDEBOX);
    ED_Int(monster, FIELD_GOALENTITY) = EDICT_TO_PROG(goal);
    ED_Int(monster, FIELD_ENEMY) = EDICT_TO_PROG(goal);
    // Enough to finish a turn within one call, so that no step is spent waiting to face the new
    // direction.
    ED_Float(monster, FIELD_YAW_SPEED) = 360;
    pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(monster);
    for (int step = 0; step < 60; ++step) {
        pr_globals[GLOBAL_PARM0].f = 12;
        SV_MoveToGoal();
    }
    const vec3_t delta = ED_Vec(goal, FIELD_ORIGIN) - ED_Vec(monster, FIELD_ORIGIN);
    // The distance starts at about 424, and 60 steps of 12 allow 720 units of travel. The bound is
    // loose because the route round the block is not fixed.
    EXPECT_LT(VectorLength(delta), 200);
    EXPECT_NEAR(ED_Vector(monster, FIELD_ORIGIN)[2], 24, 0.05);
}

TEST_F(MonsterTest, AMonsterBoxedInKeepsItsPlaceAndItsOldDirection) {
    kit::Map map = TestRoom();
    // A pit one monster wide, deeper than any step.
    map.world.push_back(kit::BoxBrush({-221, 101, 0}, {-179, 105, 100}, "stone"));
    map.world.push_back(kit::BoxBrush({-221, 139, 0}, {-179, 143, 100}, "stone"));
    map.world.push_back(kit::BoxBrush({-221, 101, 0}, {-217, 143, 100}, "stone"));
    map.world.push_back(kit::BoxBrush({-183, 101, 0}, {-179, 143, 100}, "stone"));
    Start(map);
    edict_t* monster = Monster({{-200, 122, 24}}, FL_ONGROUND);
    // Not a multiple of 45, to show that the old direction is cut down to one: 100 becomes 90,
    // which is what remains when no direction works.
    ED_Float(monster, FIELD_IDEAL_YAW) = 100;
    edict_t* goal = Spawn({{150, 150, 24}}, MONSTER_MINS, MONSTER_MAXS, SOLID_SLIDEBOX);
    SV_PickChaseDirection(monster, goal, 12);
    EXPECT_EQ(ED_Vec(monster, FIELD_ORIGIN), (vec3_t{{-200, 122, 24}}));
    EXPECT_EQ(ED_Float(monster, FIELD_IDEAL_YAW), 90);
    // The monster still rests on the pit's floor with all four corners, so being stuck must not
    // mark it as partly off the ground.
    EXPECT_EQ(ED_Flags(monster) & FL_PARTIALGROUND, 0);
}

}  // namespace
