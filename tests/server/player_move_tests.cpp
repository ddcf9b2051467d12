// Turning a client's move into its player's view and velocity: ground friction and acceleration, the edge,
// air control, water, free flight and the water jump.
#include <gtest/gtest.h>

#include "core/host_state.h"
#include "physics_fixture.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/physics.h"
#include "server/player_move.h"

namespace {

struct PlayerMoveTest : PhysicsTest {
    void Begin() {
        Start(TestRoom());
        MakeClients(1);
        current_client = &clients[0];
        current_player = clients[0].edict;
        host_frametime = 0.1;
        test_vm.time = 10;
    }
    void Place(const vec3_t& origin, const vec3_t& velocity, int flags, float waterlevel) {
        ED_SetVec(current_player, FIELD_ORIGIN, origin);
        ED_SetVec(current_player, FIELD_VELOCITY, velocity);
        ED_SetFlags(current_player, flags);
        ED_Float(current_player, FIELD_WATERLEVEL) = waterlevel;
        SV_LinkEdict(current_player, false);
    }
    vec3_t Velocity() { return ED_Vec(current_player, FIELD_VELOCITY); }
};

void ExpectVec(const vec3_t& actual, const vec3_t& expected) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3) << "component " << i;
}

// Facing +x; the block of the room stands at -32..32 in x and y, 64 high.
TEST_F(PlayerMoveTest, TheMoveModeFollowsGroundAndWater) {
    Begin();
    const struct {
        const char* what;
        vec3_t origin, velocity;
        int flags;
        float waterlevel;
        vec3_t move, expected;
    } cases[] = {
        {"standing still", {{-150, 150, 24}}, {{0, 0, 0}}, FL_ONGROUND, 0, {{0, 0, 0}}, {{0, 0, 0}}},
        {"running off", {{-150, 150, 24}}, {{0, 0, 0}}, FL_ONGROUND, 0, {{320, 0, 0}}, {{320, 0, 0}}},
        {"stopping", {{-150, 150, 24}}, {{100, 0, 0}}, FL_ONGROUND, 0, {{0, 0, 0}}, {{60, 0, 0}}},
        {"slow stop", {{-150, 150, 24}}, {{50, 0, 0}}, FL_ONGROUND, 0, {{0, 0, 0}}, {{10, 0, 0}}},
        {"at a ledge", {{20, 0, 88}}, {{100, 0, 0}}, FL_ONGROUND, 0, {{0, 0, 0}}, {{20, 0, 0}}},
        {"in the air", {{-150, 150, 100}}, {{0, 0, 0}}, 0, 0, {{320, 0, 0}}, {{30, 0, 0}}},
        {"in the air, no lift", {{-150, 150, 100}}, {{0, 0, -50}}, 0, 0, {{0, 0, 400}}, {{0, 0, -50}}},
        {"sinking", {{-150, 150, 24}}, {{0, 0, 0}}, 0, 2, {{0, 0, 0}}, {{0, 0, -42}}},
        {"swimming", {{-150, 150, 24}}, {{100, 0, 0}}, 0, 3, {{200, 0, 0}}, {{140, 0, 0}}},
        {"wading", {{-150, 150, 24}}, {{0, 0, 0}}, FL_ONGROUND, 1, {{320, 0, 0}}, {{320, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Place(c.origin, c.velocity, c.flags, c.waterlevel);
        clients[0].cmd.movevalues = c.move;
        SV_ClientThink();
        ExpectVec(Velocity(), c.expected);
    }
}

TEST_F(PlayerMoveTest, TheViewAnglesTurnTheBodyWithAThirdOfThePitch) {
    Begin();
    Place({{-150, 150, 24}}, {{0, 200, 0}}, FL_ONGROUND, 0);
    ED_SetVec(current_player, FIELD_V_ANGLE, {{30, 0, 0}});
    ED_SetVec(current_player, FIELD_PUNCHANGLE, {{-6, 8, 0}});
    SV_ClientThink();
    // The punch loses 1 of its length 10; moving at the roll speed to the left rolls by the whole angle.
    ExpectVec(ED_Vec(current_player, FIELD_PUNCHANGLE), {{-5.4f, 7.2f, 0}});
    ExpectVec(ED_Vec(current_player, FIELD_ANGLES), {{-(30 - 5.4f) / 3, 7.2f, -8}});

    ED_Float(current_player, FIELD_FIXANGLE) = 1;
    ED_SetVec(current_player, FIELD_ANGLES, {{1, 2, 0}});
    SV_ClientThink();
    EXPECT_FLOAT_EQ(ED_Vector(current_player, FIELD_ANGLES)[1], 2);
}

TEST_F(PlayerMoveTest, SpecialStatesOverrideTheMove) {
    Begin();
    clients[0].cmd.movevalues = {{-320, 0, 100}};
    edict_t* p = current_player;

    Place({{-150, 150, 24}}, {{0, 0, 0}}, FL_ONGROUND, 0);
    ED_Float(p, FIELD_HEALTH) = 0;
    SV_ClientThink();
    ExpectVec(Velocity(), {{0, 0, 0}});
    ED_Float(p, FIELD_HEALTH) = 100;

    // Just out of a teleporter a player cannot walk backwards.
    ED_Float(p, FIELD_TELEPORT_TIME) = 11;
    SV_ClientThink();
    ExpectVec(Velocity(), {{0, 0, 0}});
    ED_Float(p, FIELD_TELEPORT_TIME) = 0;

    // A water jump keeps its push until it times out.
    Place({{-150, 150, 24}}, {{0, 0, 250}}, FL_WATERJUMP, 1);
    ED_SetVec(p, FIELD_MOVEDIR, {{50, 60, 70}});
    ED_Float(p, FIELD_TELEPORT_TIME) = 12;
    SV_ClientThink();
    ExpectVec(Velocity(), {{50, 60, 250}});
    EXPECT_EQ(ED_Flags(p), FL_WATERJUMP);
    test_vm.time = 13;
    SV_ClientThink();
    EXPECT_EQ(ED_Flags(p), 0);
    EXPECT_EQ(ED_Float(p, FIELD_TELEPORT_TIME), 0);

    // Free flight follows the view, up twice as fast, within the speed limit.
    Place({{-150, 150, 24}}, {{0, 0, 0}}, 0, 0);
    ED_Float(p, FIELD_MOVETYPE) = MOVETYPE_NOCLIP;
    clients[0].cmd.movevalues = {{0, 100, 100}};
    SV_ClientThink();
    ExpectVec(Velocity(), {{0, -100, 200}});
    clients[0].cmd.movevalues = {{400, 0, 0}};
    SV_ClientThink();
    ExpectVec(Velocity(), {{320, 0, 0}});

    ED_Float(p, FIELD_MOVETYPE) = MOVETYPE_NONE;
    ED_SetVec(p, FIELD_VELOCITY, {{1, 2, 3}});
    SV_ClientThink();
    ExpectVec(Velocity(), {{1, 2, 3}});
}

}  // namespace
