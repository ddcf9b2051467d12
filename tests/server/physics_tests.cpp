// Physics by movetype: thinking, tossing and bouncing, walking players and their steps, and pushers.
#include <gtest/gtest.h>

#include <string>

#include "allocation_count.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "physics_fixture.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/physics.h"
#include "server/pushers.h"
#include "server/server_cvars.h"
#include "server/slide_move.h"
#include "support/error_text.h"

namespace {

// Used for both mins and maxs, which makes an entity without extent.
constexpr vec3_t POINT = {{0, 0, 0}};
constexpr vec3_t PLAYER_MINS = {{-16, -16, -24}};
constexpr vec3_t PLAYER_MAXS = {{16, 16, 32}};

// count_think schedules itself again only while interval is not 0. door_turn counts from ltime,
// since a pusher's thinks run on its own clock and not on the level time. trigger_touch shares the
// counter with count_think, so a test using both could not tell them apart.
constexpr std::string_view PROGRAM = R"(
var float thinks;
var float interval;
var entity blocked_by;
var float physics_mode;
func void count_think() {
    thinks += 1;
    self.frame = self.frame + 1;
    if (interval) self.nextthink = time + interval;
}
func void door_blocked() { blocked_by = other; }
func void door_turn() {
    self.velocity = -1 * self.velocity;
    self.nextthink = self.ltime + 0.5;
}
func void trigger_touch() { thinks += 1; }
)";

TEST_F(PhysicsTest, MovetypesThatDoNotFitTheEntityEndTheGame) {
    Start(TestRoom(), PROGRAM);
    MakeClients(1);
    edict_t* player = clients[0].edict;
    edict_t* other = Spawn({{0, 150, 100}}, POINT, POINT, SOLID_NOT);
    // A client's edict goes through a path of its own with its own message. Walking fits only a
    // client there, while stepping, flying missiles and pushing, which other entities may do, are
    // errors for it.
    const struct {
        edict_t* ent;
        int movetype;
        const char* message;
    } cases[] = {
        {other, MOVETYPE_WALK, "SV_Physics: bad movetype 3"},
        {other, 2, "SV_Physics: bad movetype 2"},
        {player, MOVETYPE_STEP, "SV_Physics_client: bad movetype 4"},
        {player, MOVETYPE_FLYMISSILE, "SV_Physics_client: bad movetype 9"},
        {player, MOVETYPE_PUSH, "SV_Physics_client: bad movetype 7"},
    };
    for (const auto& c : cases) {
        // Both entities are reset first, so that only the one under test can raise the error.
        ED_Float(player, FIELD_MOVETYPE) = MOVETYPE_NONE;
        ED_Float(other, FIELD_MOVETYPE) = MOVETYPE_NONE;
        ED_Float(c.ent, FIELD_MOVETYPE) = static_cast<float>(c.movetype);
        host_frametime = 0.1;
        EXPECT_EQ(ErrorText<HostEndGame>(SV_Physics), c.message);
    }
}

TEST_F(PhysicsTest, AThinkRunsWhenItFallsInsideTheFrame) {
    Start(TestRoom(), PROGRAM);
    edict_t* ent = Spawn({{0, 150, 100}}, POINT, POINT, SOLID_NOT);
    ED_Int(ent, FIELD_THINK) = Function("count_think");
    // The frame runs from 1.0 to 1.125. A think at exactly the end still runs, an overdue one runs
    // too, and 1.25 has to wait. Zero and negative times mean that no think is set. These numbers
    // are exact in binary, so the comparison at the border does not hang on rounding.
    const struct {
        float nextthink;
        float runs;
    } cases[] = {{1.125f, 1}, {1.0f, 1}, {0.5f, 1}, {1.25f, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        test_vm.time = 1.0;
        GlobalFloat("thinks") = 0;
        ED_Float(ent, FIELD_NEXTTHINK) = c.nextthink;
        RunFrames(1, 0.125);
        EXPECT_EQ(GlobalFloat("thinks"), c.runs) << c.nextthink;
        EXPECT_EQ(test_vm.time, 1.125);
    }
}

TEST_F(PhysicsTest, OnlyUnusualThinkIntervalsAreFlaggedForClients) {
    Start(TestRoom(), PROGRAM);
    edict_t* ent = Spawn({{0, 150, 100}}, POINT, POINT, SOLID_NOT);
    ED_Int(ent, FIELD_THINK) = Function("count_think");
    // 0.1 is the ordinary interval and needs no flag; shorter and longer ones do, up to a limit
    // that 2.0 exceeds. With 0 the think does not schedule itself again, so there is no interval
    // to report.
    const struct {
        float interval;
        int flagged;
    } cases[] = {{0.1f, 0}, {0.05f, 1}, {0.5f, 1}, {2.0f, 0}, {0, 0}};
    for (const auto& c : cases) {
        test_vm.time = 1.0;
        GlobalFloat("interval") = c.interval;
        ED_Float(ent, FIELD_NEXTTHINK) = 1.0f;
        RunFrames(1, 0.125);
        EXPECT_EQ(ent->sendinterval, c.flagged) << c.interval;
    }
}

TEST_F(PhysicsTest, TossedEntitiesStopOrBounceOnTheFloor) {
    Start(TestRoom(), PROGRAM);
    // Without gravity the speed at the floor is exactly the one the case sets.
    Cvar_SetValueQuick(&sv_gravity, 0);
    // The entity starts 10 above the floor, and each case travels farther than that in its frame.
    // A bounce returns half the speed: -200 becomes 100 and the entity leaves the floor, while -30
    // would give 15, too slow to go on, so it comes to rest. The tossed ones stop at the first
    // contact whatever their speed.
    const struct {
        int movetype;
        float velocity_z;
        double frametime;
        float after_z;
        bool onground;
    } cases[] = {
        {MOVETYPE_BOUNCE, -200, 0.1, 100, false},
        {MOVETYPE_BOUNCE, -30, 0.5, 0, true},
        {MOVETYPE_TOSS, -200, 0.1, 0, true},
        {MOVETYPE_TOSS_ALT, -900, 0.1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.movetype << " at " << c.velocity_z);
        edict_t* ent = Spawn({{100, 150, 10}}, POINT, POINT, SOLID_BBOX);
        ED_Float(ent, FIELD_MOVETYPE) = static_cast<float>(c.movetype);
        ED_SetVec(ent, FIELD_VELOCITY, {{0, 0, c.velocity_z}});
        RunFrames(1, c.frametime);
        EXPECT_FLOAT_EQ(ED_Vector(ent, FIELD_VELOCITY)[2], c.after_z);
        EXPECT_EQ((ED_Flags(ent) & FL_ONGROUND) != 0, c.onground);
        // A trace stops 1/32 short of the surface, in the bouncing case as well, since the frame's
        // movement ends at the impact.
        EXPECT_NEAR(ED_Vector(ent, FIELD_ORIGIN)[2], 0.03125, 0.001);
        if (c.onground) {
            EXPECT_EQ(ED_Int(ent, FIELD_GROUNDENTITY), EDICT_TO_PROG(EDICT_NUM(0)));
        }
        ED_MarkFree(ent);
    }
}

TEST_F(PhysicsTest, LeavingWaterSetsTheWaterLevelToTheContents) {
    kit::Map map = TestRoom();
    map.world.push_back(kit::BoxBrush({-240, -240, 0}, {-100, -100, 64}, "stone", kit::Contents::water));
    Start(map, PROGRAM);
    edict_t* ent = Spawn({{-150, -150, 32}}, POINT, POINT, SOLID_NOT);
    ED_Float(ent, FIELD_MOVETYPE) = MOVETYPE_STEP;
    // A swimmer is not pulled down, so it stays at the height the case sets.
    ED_SetFlags(ent, FL_SWIM);
    // The water reaches up to z 64. On leaving it the level takes the contents value itself, not
    // 0. The third case goes back in to show that the level returns to 1 from there.
    const struct {
        float z, watertype, waterlevel;
    } cases[] = {{32, CONTENT_WATER, 1}, {100, CONTENT_EMPTY, CONTENT_EMPTY}, {32, CONTENT_WATER, 1}};
    for (const auto& c : cases) {
        ED_Vector(ent, FIELD_ORIGIN)[2] = c.z;
        RunFrames(1, 0.1);
        EXPECT_EQ(ED_Float(ent, FIELD_WATERTYPE), c.watertype) << c.z;
        EXPECT_EQ(ED_Float(ent, FIELD_WATERLEVEL), c.waterlevel) << c.z;
    }
}

TEST_F(PhysicsTest, AWalkingPlayerClimbsSixteenUnitsButNotTwentyFour) {
    Start(StepRoom(), PROGRAM);
    MakeClients(2);
    const struct {
        float y;
        float end_x, end_z;
    } lanes[] = {{128, 240, 40}, {-128, 48, 24}};
    for (int i = 0; i < 2; ++i) {
        edict_t* player = clients[i].edict;
        ED_SetVec(player, FIELD_ORIGIN, {{0, lanes[i].y, 24.5f}});
        ED_SetVec(player, FIELD_VELOCITY, {{320, 0, 0}});
        // Stepping up requires ground under the player; the jumping test below leaves this flag
        // out.
        ED_SetFlags(player, FL_ONGROUND);
        // The origin was changed by hand, so the area tree has to be told.
        SV_LinkEdict(player, false);
    }
    // The players keep their speed: nothing here applies friction or input.
    RunFrames(20, 0.05);
    for (int i = 0; i < 2; ++i) {
        const float* origin = ED_Vector(clients[i].edict, FIELD_ORIGIN);
        EXPECT_NEAR(origin[0], lanes[i].end_x, 0.1) << i;
        EXPECT_NEAR(origin[2], lanes[i].end_z, 0.1) << i;
    }
}

TEST_F(PhysicsTest, AJumpingPlayerNeverStepsUp) {
    Start(StepRoom(), PROGRAM);
    MakeClients(1);
    // Keeps the height at 30 throughout, so that the player cannot land and then climb the step.
    Cvar_SetValueQuick(&sv_gravity, 0);
    edict_t* player = clients[0].edict;
    // The feet are at 6, below the top of the 16-unit step, so the step's side is in the way. Ten
    // frames would carry the player 160 units, but it stops at 64 - 16 = 48.
    ED_SetVec(player, FIELD_ORIGIN, {{0, 128, 30}});
    ED_SetVec(player, FIELD_VELOCITY, {{320, 0, 0}});
    SV_LinkEdict(player, false);
    RunFrames(10, 0.05);
    EXPECT_NEAR(ED_Vector(player, FIELD_ORIGIN)[0], 48, 0.1);
    EXPECT_FLOAT_EQ(ED_Vector(player, FIELD_ORIGIN)[2], 30);
}

TEST_F(PhysicsTest, AStuckPlayerIsMovedToTheNearestFreeSpot) {
    Start(TestRoom(), PROGRAM);
    edict_t* player = SpawnPlayer({{0, 100, 25}});
    // In the third case the feet are 4 below the floor and the old origin lies in the block, so
    // nearby spots are tried. The height goes up one unit at a time, and at each height the
    // sideways offsets start at -1, -1. Raised by 4 the first of them is free, which gives -1, 99,
    // 24.
    const struct {
        vec3_t origin, oldorigin, expected;
    } cases[] = {
        {{{0, 100, 25}}, {{9, 9, 9}}, {{0, 100, 25}}},   // free: the old origin follows it
        {{{0, 0, 25}}, {{0, 100, 25}}, {{0, 100, 25}}},  // inside the block: back to the old origin
        {{{0, 100, 20}}, {{0, 0, 25}}, {{-1, 99, 24}}},  // in the floor: raised until free
        {{{0, 0, 25}}, {{0, 0, 25}}, {{0, 0, 25}}},      // nowhere free: it stays
    };
    for (const auto& c : cases) {
        ED_SetVec(player, FIELD_ORIGIN, c.origin);
        ED_SetVec(player, FIELD_OLDORIGIN, c.oldorigin);
        SV_CheckStuck(player);
        const vec3_t origin = ED_Vec(player, FIELD_ORIGIN);
        EXPECT_EQ(origin, c.expected) << origin[0] << " " << origin[1] << " " << origin[2];
    }
}

struct DoorTest : PhysicsTest {
    // The door slab at x 200, about to move east at `speed`.
    edict_t* Door(float speed) {
        edict_t* door = Spawn({{200, 150, 0}}, {{-8, -32, 0}}, {{8, 32, 96}}, SOLID_BSP);
        ED_Float(door, FIELD_MOVETYPE) = MOVETYPE_PUSH;
        ED_Float(door, FIELD_MODELINDEX) = 2;
        ED_SetVec(door, FIELD_VELOCITY, {{speed, 0, 0}});
        ED_Int(door, FIELD_BLOCKED) = Function("door_blocked");
        // Linked again once the fields are set, so that the area tree holds the door as it now is.
        SV_LinkEdict(door, false);
        return door;
    }
};

TEST_F(DoorTest, ABlockedDoorGoesBackAndTellsItsBlockedFunction) {
    Start(TestRoom(), PROGRAM);
    // The door would move 30, its front going from 208 to 238, into the player, whose box starts
    // at 214. Pushed by the same 30, the player would reach 276, beyond the wall at 256, so it
    // blocks the door.
    edict_t* door = Door(300);
    edict_t* player = SpawnPlayer({{230, 150, 25}});
    SV_PushMove(door, 0.1);
    EXPECT_EQ(ED_Vec(door, FIELD_ORIGIN), (vec3_t{{200, 150, 0}}));
    EXPECT_EQ(ED_Vec(player, FIELD_ORIGIN), (vec3_t{{230, 150, 25}}));
    // The door's own clock is set back along with its position; otherwise its next think would
    // come early.
    EXPECT_NEAR(ED_Float(door, FIELD_LTIME), 0, 1e-6);
    EXPECT_EQ(GlobalInt("blocked_by"), EDICT_TO_PROG(player));
}

TEST_F(DoorTest, ADoorShovesAPlayerAndFlattensACorpse) {
    Start(TestRoom(), PROGRAM);
    // A move of 10 takes the front to 218, and the player is pushed from 230 to 240, where its box
    // just reaches the wall at 256. The tolerance below covers the trace stopping slightly short
    // of it.
    edict_t* door = Door(100);
    edict_t* player = SpawnPlayer({{230, 150, 25}});
    SV_PushMove(door, 0.1);
    EXPECT_EQ(ED_Vec(door, FIELD_ORIGIN), (vec3_t{{210, 150, 0}}));
    EXPECT_NEAR(ED_Vector(player, FIELD_ORIGIN)[0], 240, 0.04);
    EXPECT_FLOAT_EQ(ED_Float(door, FIELD_LTIME), 0.1f);

    // The player has to be gone before the second push, or it would block the door against the
    // wall.
    ED_MarkFree(player);
    SV_UnlinkFromArea(player);
    // The second move is 20, which brings the door's front to 238, and the corpse starting at 220
    // has no room to give way. As it is not solid, its box is shrunk to a point at foot height and
    // the door goes on without calling its blocked function.
    edict_t* corpse = Spawn({{236, 150, 25}}, PLAYER_MINS, PLAYER_MAXS, SOLID_NOT);
    ED_Float(corpse, FIELD_MOVETYPE) = MOVETYPE_TOSS;
    SV_PushMove(door, 0.2);
    EXPECT_EQ(ED_Vec(door, FIELD_ORIGIN), (vec3_t{{230, 150, 0}}));
    EXPECT_EQ(ED_Vec(corpse, FIELD_MINS), (vec3_t{{0, 0, -24}}));
    EXPECT_EQ(ED_Vec(corpse, FIELD_MAXS), (vec3_t{{0, 0, -24}}));
    EXPECT_EQ(GlobalInt("blocked_by"), 0);
}

TEST_F(DoorTest, ARidingEntityIsCarriedWithThePlatform) {
    Start(TestRoom(), PROGRAM);
    edict_t* door = Door(0);
    ED_SetVec(door, FIELD_VELOCITY, {{0, 0, 100}});
    // The platform's top is at 96 and the rider's feet at 96.5, so they do not touch.
    edict_t* rider = SpawnPlayer({{200, 150, 96 + 24.5f}});
    ED_SetFlags(rider, FL_ONGROUND);
    // This link and the ground flag are what make the rider move along; the platform does not have
    // to run into it.
    ED_Int(rider, FIELD_GROUNDENTITY) = EDICT_TO_PROG(door);
    // A pusher moves only up to its next think, so a nextthink of 0 would leave no time to move. A
    // far one gives it the full 0.1 seconds.
    ED_Float(door, FIELD_NEXTTHINK) = 1000;
    host_frametime = 0.1;
    SV_Physics_Push(door);
    EXPECT_FLOAT_EQ(ED_Vector(door, FIELD_ORIGIN)[2], 10);
    EXPECT_NEAR(ED_Vector(rider, FIELD_ORIGIN)[2], 96 + 24.5f + 10, 0.001);
}

TEST_F(PhysicsTest, FrozenNonClientsKeepTheTimeAndTheirThinks) {
    Start(TestRoom(), PROGRAM);
    MakeClients(1);
    Cvar_SetValueQuick(&sv_freezenonclients, 1);
    edict_t* ent = Spawn({{0, 150, 100}}, POINT, POINT, SOLID_NOT);
    ED_Int(ent, FIELD_THINK) = Function("count_think");
    // Due at the current time, so it would run in the first frame if the entity were not frozen.
    ED_Float(ent, FIELD_NEXTTHINK) = 1;
    test_vm.time = 1;
    RunFrames(3, 0.1);
    EXPECT_EQ(GlobalFloat("thinks"), 0);
    EXPECT_EQ(test_vm.time, 1);
}

TEST_F(DoorTest, SteadyFramesAllocateNothing) {
    Start(TestRoom(), PROGRAM);
    MakeClients(1);
    edict_t* player = clients[0].edict;
    ED_SetVec(player, FIELD_ORIGIN, {{150, 150, 24.5f}});
    ED_SetVec(player, FIELD_VELOCITY, {{0, 100, 0}});
    SV_LinkEdict(player, false);
    edict_t* door = Door(100);
    ED_Int(door, FIELD_THINK) = Function("door_turn");
    ED_Float(door, FIELD_NEXTTHINK) = 0.5f;
    edict_t* bouncer = Spawn({{-100, -100, 50}}, POINT, POINT, SOLID_BBOX);
    ED_Float(bouncer, FIELD_MOVETYPE) = MOVETYPE_BOUNCE;
    // Covers 50 to 250 in x and y, so the player touches it while moving and its script function
    // runs during the measured frames too.
    edict_t* trigger = Spawn({{150, 150, 24}}, {{-100, -100, -24}}, {{100, 100, 24}}, SOLID_TRIGGER);
    ED_Int(trigger, FIELD_TOUCH) = Function("trigger_touch");

    // A first second of frames lets whatever is allocated once happen before the counting starts.
    RunFrames(20, 0.05);
    const std::size_t before = HeapAllocations();
    RunFrames(100, 0.05);
    EXPECT_EQ(HeapAllocations(), before);
    // Shows that script code really ran, as frames in which nothing happened would allocate
    // nothing either.
    EXPECT_GT(GlobalFloat("thinks"), 0);
}

TEST_F(PhysicsTest, ThePhysicsModeAndTheInstanceDecideWhatRuns) {
    Start(TestRoom(), PROGRAM);
    MakeClients(1);
    edict_t* player = clients[0].edict;
    // Keeps the player out of the way until the last check, which needs it to walk.
    ED_Float(player, FIELD_MOVETYPE) = MOVETYPE_NONE;
    edict_t* ent = Spawn({{0, 150, 100}}, POINT, POINT, SOLID_NOT);
    ED_Float(ent, FIELD_MOVETYPE) = MOVETYPE_TOSS;
    ED_Int(ent, FIELD_THINK) = Function("count_think");
    // Without a mode the server's instance runs in full and the client's not at all. Mode 0 runs
    // nothing, 1 only thinks, 2 thinks and moves, and an unknown 7 acts like 2. The level time
    // advances in each case.
    const struct {
        kcvmkind_t kind;
        bool has_mode;
        float mode;
        float thinks;
        bool moved;
    } cases[] = {
        {KCVM_SERVER, false, 0, 1, true}, {KCVM_CLIENT, false, 0, 0, false}, {KCVM_SERVER, true, 0, 0, false},
        {KCVM_CLIENT, true, 1, 1, false}, {KCVM_CLIENT, true, 2, 1, true},   {KCVM_SERVER, true, 7, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " mode " << c.has_mode << " " << c.mode);
        test_vm.kind = c.kind;
        // A null pointer is how the engine sees a program that does not declare the global, which
        // differs from one that declares it as 0.
        test_vm.extglobals.physics_mode =
            c.has_mode ? reinterpret_cast<kcvalue_t*>(&GlobalFloat("physics_mode")) : nullptr;
        if (c.has_mode) GlobalFloat("physics_mode") = c.mode;
        test_vm.time = 1;
        GlobalFloat("thinks") = 0;
        ED_Float(ent, FIELD_NEXTTHINK) = 1;
        ED_SetVec(ent, FIELD_ORIGIN, {{0, 150, 100}});
        RunFrames(1, 0.1);
        EXPECT_EQ(GlobalFloat("thinks"), c.thinks);
        // The entity is tossed, so gravity changes its height as soon as movement is processed.
        EXPECT_EQ(ED_Vector(ent, FIELD_ORIGIN)[2] != 100, c.moved);
        EXPECT_DOUBLE_EQ(test_vm.time, 1.1);
    }

    // On the client-side program's instance the first edicts are no players: a walking one is an error there.
    test_vm.kind = KCVM_CLIENT;
    // The client's instance has to move its entities for the walking edict to be reached, and mode
    // 2 makes it do so.
    GlobalFloat("physics_mode") = 2;
    ED_Float(player, FIELD_MOVETYPE) = MOVETYPE_WALK;
    EXPECT_EQ(ErrorText<HostEndGame>(SV_Physics), "SV_Physics: bad movetype 3");
    // The pointer leads into this test's program, so it is cleared before the program goes.
    test_vm.extglobals.physics_mode = nullptr;
}

}  // namespace
