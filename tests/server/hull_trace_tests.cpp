#include <gmock/gmock.h>

#include <limits>

#include "collision_fixture.h"
#include "core/errors.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/hooks.h"
#include "server/hull_trace.h"

namespace {

constexpr vec3_t POINT = {{0, 0, 0}};
constexpr vec3_t PLAYER_MINS = {{-16, -16, -24}};
constexpr vec3_t PLAYER_MAXS = {{16, 16, 32}};
constexpr vec3_t LARGE_MINS = {{-32, -32, -24}};
constexpr vec3_t LARGE_MAXS = {{32, 32, 64}};

// Along y 150, clear of the block, the ramp and the door's usual place, towards the east wall at x 256.
constexpr vec3_t WEST = {{-200, 150, 100}};
constexpr vec3_t EAST = {{300, 150, 100}};

void ExpectVec(const vec3_t& actual, float x, float y, float z) {
    EXPECT_NEAR(actual[0], x, 1e-4);
    EXPECT_NEAR(actual[1], y, 1e-4);
    EXPECT_NEAR(actual[2], z, 1e-4);
}

TEST_F(CollisionTest, AWallStopsEachHullItsHalfWidthShortOfTheFace) {
    Start(TestRoom());
    const struct {
        bool extensions;
        vec3_t mins, maxs;
        float fraction, end_x, plane_dist;
    } cases[] = {
        {false, POINT, POINT, 0.9119375f, 255.96875f, -256},
        {true, POINT, POINT, 0.9119375f, 255.96875f, -256},
        {false, PLAYER_MINS, PLAYER_MAXS, 0.8799375f, 239.96875f, -240},
        {true, PLAYER_MINS, PLAYER_MAXS, 0.8799375f, 239.96875f, -240},
        {false, LARGE_MINS, LARGE_MAXS, 0.8479375f, 223.96875f, -224},
        {true, LARGE_MINS, LARGE_MAXS, 0.8479375f, 223.96875f, -224},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "extensions " << c.extensions << ", width " << c.maxs[0] - c.mins[0]);
        SetExtensions(c.extensions);
        const tracehit_t trace = SV_Move(WEST, c.mins, c.maxs, EAST, MOVE_NORMAL, nullptr);
        EXPECT_NEAR(trace.fraction, c.fraction, 1e-6);
        ExpectVec(trace.endpos, c.end_x, 150, 100);
        ExpectVec(trace.plane.normal, -1, 0, 0);
        EXPECT_FLOAT_EQ(trace.plane.dist, c.plane_dist);
        EXPECT_EQ(trace.allsolid, 0);
        EXPECT_EQ(trace.startsolid, 0);
        EXPECT_EQ(trace.inopen, 1);
        EXPECT_EQ(trace.ent, EDICT_NUM(0));
        EXPECT_EQ(trace.contents, c.extensions ? CONTENT_SOLID : 0);
    }
}

TEST_F(CollisionTest, ADownwardTraceStopsOnTheRampAlongItsSlantedNormal) {
    Start(TestRoom());
    for (const bool extensions : {false, true}) {
        SCOPED_TRACE(extensions);
        SetExtensions(extensions);
        // The ramp is at height 32 over x 192; the stop is 1/32 unit off the plane, along its normal.
        const tracehit_t trace = SV_Move({{192, 0, 100}}, POINT, POINT, {{192, 0, -50}}, MOVE_NORMAL, nullptr);
        EXPECT_NEAR(trace.fraction, 0.4531004f, 1e-5);
        ExpectVec(trace.endpos, 192, 0, 32.034939f);
        ExpectVec(trace.plane.normal, -0.4472136f, 0, 0.8944272f);
        EXPECT_NEAR(trace.plane.dist, -57.243340f, 1e-4);
    }
}

TEST_F(CollisionTest, MovesThatStartInSolidSayWhetherTheyLeaveIt) {
    Start(TestRoom());
    // The block in the middle fills -32..32 in x and y, 0..64 in z.
    const struct {
        bool extensions;
        vec3_t start, end;
        int allsolid, startsolid;
    } cases[] = {
        {false, {{0, 0, 32}}, {{0, 100, 32}}, 0, 1}, {true, {{0, 0, 32}}, {{0, 100, 32}}, 0, 1},
        {false, {{0, 0, 32}}, {{10, 0, 32}}, 1, 1},  {true, {{0, 0, 32}}, {{10, 0, 32}}, 1, 1},
        {true, {{0, 0, 32}}, {{0, 0, 32}}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "extensions " << c.extensions << ", to " << c.end[0] << " " << c.end[1]);
        SetExtensions(c.extensions);
        const tracehit_t trace = SV_Move(c.start, POINT, POINT, c.end, MOVE_NORMAL, nullptr);
        EXPECT_EQ(trace.allsolid, c.allsolid);
        EXPECT_EQ(trace.startsolid, c.startsolid);
        EXPECT_EQ(trace.fraction, 1);
        ExpectVec(trace.endpos, c.end[0], c.end[1], c.end[2]);
        EXPECT_EQ(trace.ent, EDICT_NUM(0));
    }
}

TEST_F(CollisionTest, APointTraceThatDoesNotMoveReportsThePointsContents) {
    Start(TestRoom());
    SetExtensions(true);
    const vec3_t spot = {{0, 150, 100}};
    const tracehit_t trace = SV_Move(spot, POINT, POINT, spot, MOVE_NORMAL, nullptr);
    EXPECT_EQ(trace.fraction, 1);
    EXPECT_EQ(trace.allsolid, 0);
    EXPECT_EQ(trace.startsolid, 0);
    EXPECT_EQ(trace.inopen, 1);
    EXPECT_EQ(trace.contents, CONTENT_EMPTY);
    ExpectVec(trace.endpos, 0, 150, 100);
    EXPECT_EQ(trace.ent, nullptr);

    // On a plane a point belongs to the front side: the block's top face at z 64 is outside it.
    EXPECT_EQ(SV_HullPointContents(&test_vm.worldmodel->cliphulls[0], 0, {{0, 0, 64}}), CONTENT_EMPTY);
    EXPECT_EQ(SV_HullPointContents(&test_vm.worldmodel->cliphulls[0], 0, {{0, 0, 63.9f}}), CONTENT_SOLID);
}

TEST_F(CollisionTest, AnEntitysBoxStopsTheMoveBeforeTheWall) {
    Start(TestRoom());
    // x 84..116, y 134..166, z 40..96.
    edict_t* crate = Spawn({{100, 150, 40}}, {{-16, -16, 0}}, {{16, 16, 56}}, SOLID_BBOX);
    const vec3_t start = {{-200, 150, 50}};
    const vec3_t end = {{300, 150, 50}};
    const struct {
        bool extensions;
        vec3_t mins, maxs;
        float fraction, end_x, plane_dist;
    } cases[] = {
        {false, POINT, POINT, 0.5679375f, 83.96875f, 16},
        {true, POINT, POINT, 0.5679375f, 83.96875f, 16},
        {true, PLAYER_MINS, PLAYER_MAXS, 0.5359375f, 67.96875f, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "extensions " << c.extensions << ", width " << c.maxs[0] - c.mins[0]);
        SetExtensions(c.extensions);
        const tracehit_t trace = SV_Move(start, c.mins, c.maxs, end, MOVE_NORMAL, nullptr);
        EXPECT_EQ(trace.ent, crate);
        EXPECT_NEAR(trace.fraction, c.fraction, 1e-5);
        ExpectVec(trace.endpos, c.end_x, 150, 50);
        ExpectVec(trace.plane.normal, -1, 0, 0);
        // The plane stays where the box hull had it, about the entity's origin.
        EXPECT_FLOAT_EQ(trace.plane.dist, c.plane_dist);
    }
}

TEST_F(CollisionTest, MovesPassWhatBelongsToThemAndWhatTheirMaskLeavesOut) {
    Start(TestRoom());
    SetExtensions(true);
    const vec3_t start = {{-200, 150, 50}};
    const vec3_t end = {{300, 150, 50}};
    edict_t* monster = Spawn({{100, 150, 40}}, {{-16, -16, 0}}, {{16, 16, 56}}, SOLID_SLIDEBOX);
    ED_Float(monster, FIELD_FLAGS) = FL_MONSTER;
    edict_t* rocket = Spawn({{-150, 300, 50}}, {{-2, -2, -2}}, {{2, 2, 2}}, SOLID_BBOX);
    ED_Int(rocket, FIELD_OWNER) = EDICT_TO_PROG(monster);
    edict_t* water = Spawn({{0, 150, 40}}, {{-8, -8, 0}}, {{8, 8, 56}}, SOLID_BBOX);
    ED_Float(water, FIELD_SKIN) = CONTENT_WATER;
    const float wall = 0.9119375f;

    const struct {
        const char* what;
        int type;
        edict_t* passedict;
        edict_t* hit;
        float fraction;
    } cases[] = {
        {"a missile passes through its owner", MOVE_NORMAL, rocket, EDICT_NUM(0), wall},
        {"an entity's own box is never traced", MOVE_NORMAL, monster, EDICT_NUM(0), wall},
        {"without monsters only brush entities count", MOVE_NOMONSTERS, nullptr, EDICT_NUM(0), wall},
        {"a point stops at the monster's box", MOVE_NORMAL, nullptr, monster, 0.5679375f},
        // A missile meets a monster as a cube of 30 units: x 69..131.
        {"a missile meets monsters as a cube", MOVE_MISSILE, nullptr, monster, 0.5379375f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tracehit_t trace = SV_Move(start, POINT, POINT, end, c.type, c.passedict);
        EXPECT_EQ(trace.ent, c.hit);
        EXPECT_NEAR(trace.fraction, c.fraction, 1e-5);
    }

    // The classic tracer stops at any box whatever the mask, so with all contents asked for, an entity that
    // carries contents in its skin is met and reports them.
    SetExtensions(false);
    const tracehit_t liquid = SV_Move(start, POINT, POINT, end, MOVE_HITALL, nullptr);
    EXPECT_EQ(liquid.ent, water);
    EXPECT_EQ(liquid.contents, CONTENT_WATER);
    EXPECT_NEAR(liquid.fraction, 0.3839375f, 1e-5);
    SetExtensions(true);

    // Moving the monster's missile: the monster is its owner, so it is passed too.
    ED_SetVec(rocket, FIELD_ORIGIN, {{-200, 150, 50}});
    SV_LinkEdict(rocket, false);
    EXPECT_EQ(SV_Move(start, POINT, POINT, end, MOVE_NORMAL, rocket).ent, EDICT_NUM(0));
}

TEST_F(CollisionTest, AllContentsMakeTheWorldTraceAllSolidAndStopTheWalk) {
    Start(TestRoom());
    SetExtensions(true);
    // Traced with every contents stopping it, the crate would replace the world's trace.
    Spawn({{100, 150, 40}}, {{-16, -16, 0}}, {{16, 16, 56}}, SOLID_BBOX);
    const tracehit_t trace = SV_Move({{-200, 150, 50}}, POINT, POINT, {{300, 150, 50}}, MOVE_HITALL, nullptr);
    EXPECT_EQ(trace.allsolid, 1);
    EXPECT_EQ(trace.startsolid, 1);
    // The last leaf reached holds the move's end, beyond the east wall.
    EXPECT_EQ(trace.contents, CONTENT_SOLID);
    EXPECT_EQ(trace.ent, EDICT_NUM(0));
}

TEST_F(CollisionTest, ATriggerFoundInTheSolidListEndsTheProgram) {
    Start(TestRoom());
    edict_t* crate = Spawn({{100, 150, 40}}, {{-16, -16, 0}}, {{16, 16, 56}}, SOLID_BBOX);
    ED_Float(crate, FIELD_SOLID) = SOLID_TRIGGER;
    try {
        SV_Move({{-200, 150, 50}}, POINT, POINT, {{300, 150, 50}}, MOVE_NORMAL, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "Trigger in clipping list");
    }
}

// Far from the move, a trigger is still met by the walk of every list it reads: here the root's, which holds
// what straddles y 0. The move's own entity is passed over before anything is asked of it.
TEST_F(CollisionTest, ATriggerLeftInAWalkedListEndsTheProgramWhereverItStands) {
    Start(TestRoom());
    const struct {
        const char* what;
        float solid;
        bool passed;
        bool fatal;
    } cases[] = {
        {"a trigger away from the move", SOLID_TRIGGER, false, true},
        {"a solid that truncates to a trigger", 1.75f, false, true},
        {"a solid just below a trigger", 0.999f, false, false},
        {"the moving entity turned trigger", SOLID_TRIGGER, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        edict_t* stale = Spawn({{200, 0, 40}}, {{-16, -16, 0}}, {{16, 16, 56}}, SOLID_BBOX);
        ASSERT_EQ(NodeHolding(stale), &test_vm.areanodes[0]);
        ED_Float(stale, FIELD_SOLID) = c.solid;
        bool fatal = false;
        try {
            SV_Move(WEST, POINT, POINT, EAST, MOVE_NORMAL, c.passed ? stale : nullptr);
        } catch (const SysError& error) {
            EXPECT_STREQ(error.what(), "Trigger in clipping list");
            fatal = true;
        }
        EXPECT_EQ(fatal, c.fatal);
        SV_UnlinkFromArea(stale);
    }
}

TEST_F(CollisionTest, ASolidBrushEntityWithoutABrushModelIsTracedAsABoxWithAWarning) {
    Start(TestRoom());
    SetExtensions(false);
    edict_t* odd = Spawn({{100, 150, 40}}, {{-16, -16, 0}}, {{16, 16, 56}}, SOLID_BSP);
    core.Output();
    const tracehit_t trace = SV_Move({{-200, 150, 50}}, POINT, POINT, {{300, 150, 50}}, MOVE_NORMAL, nullptr);
    EXPECT_EQ(trace.ent, odd);
    EXPECT_NEAR(trace.fraction, 0.5679375f, 1e-5);
    const std::string printed = core.Output();
    EXPECT_THAT(printed, testing::HasSubstr("SOLID_BSP without MOVETYPE_PUSH ( at 100.000000 150.000000 40.000000)"));
    EXPECT_THAT(printed, testing::HasSubstr("SOLID_BSP with a non bsp model ( at 100.000000 150.000000 40.000000)"));
}

struct DoorCase {
    const char* what;
    vec3_t angles;
    float fraction;
    vec3_t endpos;
    vec3_t normal;
};

TEST_F(CollisionTest, ABrushEntityIsTracedThroughItsOwnHullTurnedByItsAngles) {
    Start(TestRoom());
    SetExtensions(true);
    // The door stands on (-150, 150, 0): x -158..-142, y 118..182, z 0..96.
    edict_t* door = Spawn({{-150, 150, 0}}, {{-8, -32, 0}}, {{8, 32, 96}}, SOLID_BSP);
    ED_Float(door, FIELD_MODELINDEX) = 2;
    ED_Float(door, FIELD_MOVETYPE) = MOVETYPE_PUSH;
    const float c = 0.70710678f;
    const DoorCase cases[] = {
        {"unturned", {{0, 0, 0}}, 0.4196875f, {{-158.03125f, 150, 50}}, {{-1, 0, 0}}},
        {"right angles are traced unturned", {{0, 90, 0}}, 0.4196875f, {{-158.03125f, 150, 50}}, {{-1, 0, 0}}},
        // Turned 45 degrees, the face at local x -8 is met 8 * sqrt(2) units before the origin.
        {"turned 45 degrees", {{0, 45, 0}}, 0.3864210f, {{-161.357903f, 150, 50}}, {{-c, -c, 0}}},
    };
    for (const DoorCase& k : cases) {
        SCOPED_TRACE(k.what);
        ED_SetVec(door, FIELD_ANGLES, k.angles);
        SV_LinkEdict(door, false);
        const tracehit_t trace = SV_Move({{-200, 150, 50}}, POINT, POINT, {{-100, 150, 50}}, MOVE_NORMAL, nullptr);
        EXPECT_EQ(trace.ent, door);
        EXPECT_NEAR(trace.fraction, k.fraction, 1e-5);
        ExpectVec(trace.endpos, k.endpos[0], k.endpos[1], k.endpos[2]);
        ExpectVec(trace.plane.normal, k.normal[0], k.normal[1], k.normal[2]);
    }

    // Past the turned door nothing is hit, and the end comes back exactly as given.
    // The line is inside the door's absolute box but misses its turned slab.
    const vec3_t end = {{-100.3f, 180.7f, 50.1f}};
    const tracehit_t clear = SV_Move({{-200.3f, 180.7f, 50.1f}}, POINT, POINT, end, MOVE_NORMAL, nullptr);
    EXPECT_EQ(clear.fraction, 1);
    EXPECT_EQ(clear.endpos, end);
    EXPECT_EQ(clear.ent, nullptr);
}

// One received entity at (100, 150, 50) with the packed box of a player.
networkentity_t received;
model_t box_model;

networkentity_t received_door;

int OneReceived() {
    return 2;
}
int TwoReceived() {
    return 3;
}
bool Received(int number, networkentity_t* out) {
    if (number == 1) *out = received;
    if (number == 2) *out = received_door;
    return number == 1 || number == 2;
}

TEST_F(CollisionTest, TheClientSideProgramAlsoHitsTheEntitiesItReceived) {
    Start(TestRoom());
    SetExtensions(true);
    test_vm.kind = KCVM_CLIENT;
    box_model.modeltype = MODEL_ALIAS;
    // Half-width 16, 24 below the origin, top 32 (stored as 32 + 32768).
    received = {&box_model, 16u | 24u << 8 | 32800u << 16, {{100, 150, 50}}, {{0, 0, 0}}, 0};
    server_hooks.NetworkEntityCount = OneReceived;
    server_hooks.NetworkEntity = Received;

    const vec3_t start = {{-200, 150, 50}};
    const vec3_t end = {{300, 150, 50}};
    tracehit_t trace = SV_Move(start, POINT, POINT, end, MOVE_NORMAL, nullptr);
    EXPECT_EQ(trace.ent, EDICT_NUM(0));
    EXPECT_NEAR(trace.fraction, 0.5679375f, 1e-5);
    ExpectVec(trace.endpos, 83.96875f, 150, 50);

    // A box top of 32760 is 8 below the origin: a move along z 45 passes over it.
    received.solid_size = 16u | 24u << 8 | 32760u << 16;
    trace = SV_Move({{-200, 150, 45}}, POINT, POINT, {{300, 150, 45}}, MOVE_NORMAL, nullptr);
    EXPECT_NEAR(trace.fraction, 0.9119375f, 1e-5);
    trace = SV_Move({{-200, 150, 40}}, POINT, POINT, {{300, 150, 40}}, MOVE_NORMAL, nullptr);
    EXPECT_NEAR(trace.fraction, 0.5679375f, 1e-5);

    // Only entities with the model's own hulls stop moves that ignore monsters.
    trace = SV_Move({{-200, 150, 40}}, POINT, POINT, {{300, 150, 40}}, MOVE_NOMONSTERS, nullptr);
    EXPECT_NEAR(trace.fraction, 0.9119375f, 1e-5);

    // Received with the model's own hulls, a brush entity is turned even by right angles: the door turned 90
    // degrees lies across the move, 32 units out from its origin.
    received.solid_size = 0;
    received_door = {test_vm.GetModel(2), 31, {{-150, 150, 0}}, {{0, 90, 0}}, 0};
    server_hooks.NetworkEntityCount = TwoReceived;
    trace = SV_Move({{-200, 150, 50}}, POINT, POINT, {{-100, 150, 50}}, MOVE_NOMONSTERS, nullptr);
    EXPECT_EQ(trace.ent, EDICT_NUM(0));
    EXPECT_NEAR(trace.fraction, 0.1796875f, 1e-5);
    ExpectVec(trace.endpos, -182.03125f, 150, 50);
    ExpectVec(trace.plane.normal, -1, 0, 0);
    // A negative skin names the contents that the solid is reported as, and lava is not in the normal mask.
    received_door.skin = CONTENT_LAVA;
    trace = SV_Move({{-200, 150, 50}}, POINT, POINT, {{-100, 150, 50}}, MOVE_NOMONSTERS, nullptr);
    EXPECT_EQ(trace.fraction, 1);

    // The server's own instance never looks at them.
    test_vm.kind = KCVM_SERVER;
    trace = SV_Move({{-200, 150, 40}}, POINT, POINT, {{300, 150, 40}}, MOVE_NORMAL, nullptr);
    EXPECT_NEAR(trace.fraction, 0.9119375f, 1e-5);
}

TEST(BoxHull, HoldsSolidWhereTheMovingPointMeetsTheEntitysBox) {
    SV_BuildBoxHull();
    // A crate of x and y -16..16, z 0..56 against a point: its faces are the planes, and a point on a plane
    // belongs to the front child, which is outside at the far faces and inside at the near ones.
    const cliphull_t* hull = SV_HullForBox({{-16, -16, 0}}, {{16, 16, 56}}, POINT, POINT);
    const struct {
        vec3_t point;
        int32_t contents;
    } cases[] = {
        {{{0, 0, 28}}, CONTENT_SOLID},     {{{15.9f, 0, 1}}, CONTENT_SOLID}, {{{16.1f, 0, 1}}, CONTENT_EMPTY},
        {{{0, -16.1f, 1}}, CONTENT_EMPTY}, {{{0, 0, -0.1f}}, CONTENT_EMPTY}, {{{16, 0, 1}}, CONTENT_EMPTY},
        {{{-16, 0, 1}}, CONTENT_SOLID},    {{{0, 0, 56}}, CONTENT_EMPTY},    {{{0, 0, 0}}, CONTENT_SOLID},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SV_HullPointContents(hull, hull->firstclipnode, c.point), c.contents)
            << c.point[0] << " " << c.point[1] << " " << c.point[2];

    // A player-sized box meets it as a crate grown by the player's extents.
    hull = SV_HullForBox({{-16, -16, 0}}, {{16, 16, 56}}, PLAYER_MINS, PLAYER_MAXS);
    EXPECT_EQ(SV_HullPointContents(hull, 0, {{31.9f, 0, 79.9f}}), CONTENT_SOLID);
    EXPECT_EQ(SV_HullPointContents(hull, 0, {{32.1f, 0, 50}}), CONTENT_EMPTY);
    EXPECT_EQ(SV_HullPointContents(hull, 0, {{0, 0, -32.1f}}), CONTENT_EMPTY);
}

TEST(BoxHull, NodeNumbersOutsideTheHullEndTheProgram) {
    SV_BuildBoxHull();
    const struct {
        const char* expected;
        int (*call)();
    } cases[] = {
        {"SV_HullPointContents: bad node number",
         [] {
             return SV_HullPointContents(&box_hull, 6, {{0, 0, 0}});
         }},
        {"SV_RecursiveHullCheck: bad node number",
         [] {
             tracehit_t trace = SV_FreshTrace({{1, 0, 0}});
             return SV_RecursiveHullCheck(&box_hull, 6, 0, 1, {{0, 0, 0}}, {{1, 0, 0}}, &trace);
         }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error: " << c.expected;
        } catch (const SysError& error) {
            EXPECT_STREQ(error.what(), c.expected);
        }
    }
}

TEST_F(CollisionTest, BoxWidthsChooseTheHull) {
    Start(TestRoom());
    const model_t* world = test_vm.worldmodel;
    const struct {
        float width;
        int hull;
    } cases[] = {{0, 0}, {2.9f, 0}, {3, 1}, {32, 1}, {32.5f, 2}, {64, 2}};
    for (const auto& c : cases) {
        vec3_t offset;
        const vec3_t mins = {{-c.width / 2, -4, -4}};
        const vec3_t maxs = {{c.width / 2, 4, 4}};
        EXPECT_EQ(SV_HullForBrushModel(world, mins, maxs, &offset), &world->cliphulls[c.hull]) << c.width;
    }
}

}  // namespace

namespace {

// A script can hand a trace any numbers; one that is not finite must still end.
TEST_F(CollisionTest, ATraceTowardsANonFinitePointEnds) {
    Start(TestRoom());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const bool extensions : {false, true}) {
        SetExtensions(extensions);
        for (const vec3_t& end : {vec3_t{{nan, nan, nan}}, vec3_t{{0, 0, inf}}, vec3_t{{-inf, 150, 100}}}) {
            const tracehit_t trace = SV_Move({{-200, 150, 100}}, POINT, POINT, end, MOVE_NORMAL, nullptr);
            EXPECT_FALSE(trace.fraction > 1);
        }
    }
}

}  // namespace
