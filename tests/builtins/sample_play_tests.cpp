// The sample game's start level played by a bot for a few seconds of server ticks: the player walks through the
// hall into the door, which opens, and the courtyard's warden comes for it. This is the whole road of the
// simulation: thinks, every movetype, pushers, triggers, monster stepping and player movement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/host_state.h"
#include "server/clients.h"
#include "server/edict_fields.h"
#include "server/level_spawn.h"
#include "server/physics.h"
#include "server/player_move.h"
#include "server/server.h"
#include "server_level.h"
#include "support/core_fixture.h"
#include "support/sample_game.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"

namespace {

constexpr double TICK = 1.0 / 72;
constexpr int NOTARGET = 0x80;  // the flag that monsters of the sample's program look away from

struct SamplePlayTest : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(SampleGame() / "ux1")) << SampleGame();
        core.StartFiles(SampleGame().string());
        StartServer();
        SpawnLevel("start");
        ASSERT_TRUE(sv.active);
    }

    void TearDown() override {
        PR_SwitchKCVM(nullptr);
        PR_ReleaseProgs(&sv.kcvm);
    }

    // Takes slot 1 as a bot and puts its player into the game as the spawn command does.
    edict_t* EnterBot() {
        svs.clients[0].connection = nullptr;
        SV_ConnectClient(0);
        svclient_t* client = &svs.clients[0];
        client->spawned = 1;
        std::snprintf(client->name, sizeof client->name, "bot");
        edict_t* ed = client->edict;
        std::memset(ED_Fields(ed), 0, sizeof(kcvalue_t) * static_cast<size_t>(sv.kcvm.entityfields));
        ED_Float(ed, FIELD_COLORMAP) = 1;
        ED_Int(ed, FIELD_NETNAME) = PR_RegisterEngineString(client->name);
        for (int i = 0; i < 16; ++i) pr_globals[GLOBAL_PARM1 + i].f = client->spawn_parms[i];
        pr_globals[GLOBAL_TIME].f = static_cast<float>(sv.kcvm.time);
        pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(ed);
        PR_ExecuteProgram(pr_globals[GLOBAL_CLIENTCONNECT].i);
        pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(ed);
        PR_ExecuteProgram(pr_globals[GLOBAL_PUTCLIENTINSERVER].i);
        return ed;
    }

    // Server ticks with the bot's move as it stands, as the tick runs them.
    void Tick(int ticks) {
        host_frametime = TICK;
        for (int i = 0; i < ticks; ++i) {
            pr_globals[GLOBAL_FRAMETIME].f = static_cast<float>(TICK);
            current_client = &svs.clients[0];
            current_player = current_client->edict;
            SV_ClientThink();
            SV_Physics();
            // What the clients would have been sent goes nowhere.
            SZ_Clear(&svs.clients[0].reliable);
            SZ_Clear(&svs.clients[0].unreliable);
            SZ_Clear(&sv.shared_datagram);
            SZ_Clear(&sv.shared_reliable);
        }
    }

    edict_t* Find(const char* classname) {
        for (int i = 1; i < sv.kcvm.num_edicts; ++i) {
            edict_t* ed = EDICT_NUM(i);
            if (!ed->free && std::strcmp(PR_GetString(ED_Int(ed, FIELD_CLASSNAME)), classname) == 0) return ed;
        }
        return nullptr;
    }

    // The value of the program's float global `name`.
    float GlobalFloat(const char* name) {
        for (int i = 0; i < sv.kcvm.numglobaldefs; ++i) {
            const progsdef_t& def = sv.kcvm.globaldefs[i];
            if (std::strcmp(PR_GetString(def.s_name), name) == 0) return pr_globals[def.ofs].f;
        }
        ADD_FAILURE() << "no global " << name;
        return 0;
    }

    // Steers the bot at full speed to each point in turn; false when a point is not reached within its time (it
    // stuck) or the bot drops below `lowest` (it fell through a floor). A point's height is the least the bot's
    // origin must have there: a lift is ridden by waiting on it until it is that high.
    bool Walk(edict_t* player, std::initializer_list<vec3_t> points, float lowest) {
        // The first client data a real client is sent hands it the view; from then on its own angles steer.
        ED_Float(player, FIELD_FIXANGLE) = 0;
        for (const vec3_t& point : points) {
            int ticks = 0;
            for (;; ++ticks) {
                const vec3_t at = ED_Vec(player, FIELD_ORIGIN);
                if (at[2] < lowest) {
                    ADD_FAILURE() << "fell to " << at[0] << " " << at[1] << " " << at[2];
                    return false;
                }
                const float dx = point[0] - at[0], dy = point[1] - at[1];
                const bool there = dx * dx + dy * dy < 12 * 12;
                if (there && at[2] >= point[2]) break;
                if (ticks == 20 * 72) {
                    ADD_FAILURE() << "stuck at " << at[0] << " " << at[1] << " " << at[2] << " on the way to "
                                  << point[0] << " " << point[1] << " " << point[2];
                    return false;
                }
                const float yaw = static_cast<float>(std::atan2(dy, dx) * 180 / M_PI);
                ED_SetVec(player, FIELD_V_ANGLE, {{0, yaw, 0}});
                svs.clients[0].cmd.movevalues = {{there ? 0.0f : 320.0f, 0, 0}};
                Tick(1);
            }
        }
        svs.clients[0].cmd.movevalues = {{0, 0, 0}};
        return true;
    }

    CoreFixture core;
};

TEST_F(SamplePlayTest, ABotWalksIntoTheDoorAndTheWardenComesForIt) {
    edict_t* player = EnterBot();
    edict_t* door = Find("func_door");
    edict_t* warden = Find("monster_warden");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(warden, nullptr);
    const vec3_t start = ED_Vec(player, FIELD_ORIGIN);
    const float door_z = ED_Vector(door, FIELD_ORIGIN)[2];
    const vec3_t warden_start = ED_Vec(warden, FIELD_ORIGIN);

    Tick(72);
    EXPECT_TRUE(ED_Flags(player) & FL_ONGROUND);
    // It settles on the floor and stays there.
    EXPECT_EQ(ED_Vector(player, FIELD_ORIGIN)[0], start[0]);
    EXPECT_EQ(ED_Vector(player, FIELD_ORIGIN)[1], start[1]);
    EXPECT_NEAR(ED_Vector(player, FIELD_ORIGIN)[2], 24.03125f, 0.001);

    // Due east through the hall: the door is in the way and opens upwards when touched.
    ED_SetVec(player, FIELD_V_ANGLE, {{0, 0, 0}});
    svs.clients[0].cmd.movevalues = {{320, 0, 0}};
    Tick(3 * 72);
    EXPECT_GT(ED_Vector(player, FIELD_ORIGIN)[0], start[0] + 200);
    EXPECT_GT(ED_Vector(door, FIELD_ORIGIN)[2], door_z + 32);

    svs.clients[0].cmd.movevalues = {{0, 0, 0}};
    Tick(5 * 72);
    const vec3_t moved = ED_Vec(warden, FIELD_ORIGIN) - warden_start;
    EXPECT_GT(VectorLength(moved), 32);
}

// The warden is told not to see the bot, so that the walk measures the map alone.
TEST_F(SamplePlayTest, ABotWalksThroughTheDoorUpTheLiftAndOutByTheExit) {
    edict_t* player = EnterBot();
    ED_Float(player, FIELD_FLAGS) = static_cast<float>(ED_Flags(player) | NOTARGET);
    Tick(36);

    // Through the door, round the pool by its south side, onto the lift, up, along the gallery to the exit.
    ASSERT_TRUE(Walk(player,
                     {{{700, -256, 0}},
                      {{712, -368, 0}},
                      {{1184, -368, 0}},
                      {{1184, -288, 0}},
                      {{1248, -288, 0}},
                      {{1248, -288, 128 + 20}},
                      {{1312, -288, 0}},
                      {{1408, -416, 0}}},
                     -8));
    EXPECT_EQ(svs.changelevel_issued, 1);
}

// The second level's exit leads back to the start, so it ends the game in the intermission.
TEST_F(SamplePlayTest, ABotWalksTheSecondLevelToTheIntermission) {
    SV_SpawnServer("level1_1");
    ASSERT_TRUE(sv.active);
    edict_t* player = EnterBot();
    ED_Float(player, FIELD_FLAGS) = static_cast<float>(ED_Flags(player) | NOTARGET);
    Tick(36);
    EXPECT_EQ(GlobalFloat("intermission_running"), 0);

    // The warden stands in the hall's middle row, so the bot goes round it by the low passage beside the pool.
    ASSERT_TRUE(Walk(player, {{{288, -224, 0}}, {{288, -288, 0}}, {{864, -288, 0}}}, -8));
    EXPECT_EQ(GlobalFloat("intermission_running"), 0);
    // A few steps north and it is in the exit, which takes it to the intermission's viewpoint.
    ED_SetVec(player, FIELD_V_ANGLE, {{0, 90, 0}});
    svs.clients[0].cmd.movevalues = {{320, 0, 0}};
    Tick(36);
    EXPECT_EQ(GlobalFloat("intermission_running"), 1);
    EXPECT_EQ(ED_Vector(player, FIELD_ORIGIN)[0], 416);
    EXPECT_EQ(ED_Vector(player, FIELD_ORIGIN)[1], -160);
}

}  // namespace
