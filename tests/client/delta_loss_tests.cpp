// Replacement deltas across a lossy link: the server's tick sends entity frames over the loopback, a third of
// the datagrams are lost, the client reads the rest with its own delta reader and acknowledges them. Once the
// losses stop, the client holds exactly what the server says the player can see.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "client/entity_deltas.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/message.h"
#include "core/protocol.h"
#include "kit/map_builder.h"
#include "kit/script_compiler.h"
#include "models/model_table.h"
#include "net/hooks.h"
#include "net/net.h"
#include "server/edict_fields.h"
#include "server/level_spawn.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "server/tick.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"
#include "vm/edict.h"
#include "vm/kcvm.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* PROGRAM = R"(
func void SetNewParms() { }
func void ClientConnect() { }
func void PutClientInServer() { }
func void worldspawn() { }
func void func_door() { self.model = "*1"; self.modelindex = 2; }
)";

struct DeltaLossTest : testing::Test {
    void SetUp() override {
        kit::Map map;
        map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
        kit::AddRoom(map.world, {-256, -256, 0}, {256, 256, 192}, 16, "stone");
        for (int i = 0; i < 3; ++i) {
            kit::BrushEntity door;
            door.keys = {{"classname", "func_door"}};
            const float x = -100.0f + 80.0f * static_cast<float>(i);
            door.brushes.push_back(kit::BoxBrush({x, -32, 0}, {x + 16, 32, 96}, "stone"));
            map.brush_entities.push_back(door);
        }
        map.lights.push_back({{0, 150, 100}, 300});
        dir.Write("ux1/maps/test.bsp", kit::BuildMap(map, kit::MapVariant::v29, "test").bsp);
        dir.Write("ux1/default.cfg", "");
        dir.Write("ux1/progs.dat", kit::ProgsFromScript(PROGRAM));
        core.StartFiles(dir.path.string());
        for (cvar_t* var : {&developer, &deathmatch, &coop, &skill, &max_edicts, &teamplay}) Cvar_RegisterVariable(var);
        Mod_Init();
        net_hooks.ServerActive = [] { return sv.active != 0; };
        net_hooks.ClientSlotLimit = [] { return svs.maxclientslimit; };
        net_hooks.MaxPlayers = [] { return svs.maxclients; };
        Host_SetupMaxClients();
        NET_Init();
        SV_Init();
        Hunk_Alloc(0, "-HOST_HUNKLEVEL-");
        host_hunklevel = Hunk_LowMark();
        realtime = 10;
        PR_SwitchKCVM(&sv.kcvm);
        SV_SpawnServer("test");
        ASSERT_EQ(sv.active, 1);
        sock = NET_Connect("local");
        ASSERT_NE(sock, nullptr);
        Tick();
        Drain();
        SendReliable("pext " + std::to_string(BRU2) + " 40");
        Tick(2);
        Drain();
        svs.clients[0].spawned = 1;  // as "begin" leaves it
        PR_SwitchKCVM(nullptr);      // the client reads with no instance active, as the host frame does
    }
    void TearDown() override {
        PR_SwitchKCVM(nullptr);
        Host_ShutdownServer(true);
        PR_ReleaseProgs(&sv.kcvm);
        NET_Shutdown();
    }

    void Tick(int count = 1) {
        const bool inactive = pr_current_vm == nullptr;
        if (inactive) PR_SwitchKCVM(&sv.kcvm);
        for (int i = 0; i < count; ++i) {
            host_frametime = 1.0 / 72;
            Host_ServerTick();
        }
        if (inactive) PR_SwitchKCVM(nullptr);
    }
    void Drain() {
        while (NET_GetMessage(sock) > 0) {
        }
    }
    void SendReliable(const std::string& line) {
        uint8_t data[256];
        sizebuf_t msg = {false, false, data, sizeof data, 0};
        MSG_WriteByte(&msg, CLC_STRINGCMD);
        MSG_WriteString(&msg, line.c_str());
        NET_SendMessage(sock, &msg);
    }
    void Acknowledge(int32_t sequence) {
        uint8_t data[16];
        sizebuf_t msg = {false, false, data, sizeof data, 0};
        MSG_WriteByte(&msg, CLC_ACKFRAME);
        MSG_WriteLong(&msg, sequence);
        NET_SendUnreliableMessage(sock, &msg);
    }

    // Applies the entity frame of the datagram in net_message to the client's table.
    void Apply() {
        MSG_BeginReading();
        for (;;) {
            const int code = MSG_ReadByte();
            ASSERT_FALSE(msg_badread) << "the datagram ended without an entity frame";
            if (code == svcrx_updatestatbyte) {
                MSG_ReadByte(), MSG_ReadByte();
            } else if (code == svc_updatestat || code == svcbru_updatestatfloat) {
                MSG_ReadByte(), MSG_ReadLong();
            } else if (code == svcbru_updatestatstring) {
                MSG_ReadByte(), MSG_ReadString();
            } else {
                ASSERT_EQ(code, svcbru_updateentities);
                break;
            }
        }
        MSG_ReadShort();  // the move sequence
        MSG_ReadFloat();
        for (;;) {
            const deltaentry_t entry = CL_ReadDeltaEntry();
            if (entry.end) break;
            if (entry.remove) {
                if (entry.entnum == 0) held.clear();
                held.erase(entry.entnum);
                continue;
            }
            entitystate_t base;
            {
                ActiveKCVM server(&sv.kcvm);
                std::memcpy(&base, EDICT_NUM(entry.entnum)->baseline, sizeof base);
            }
            const auto found = held.find(entry.entnum);
            entitystate_t state;
            CL_ReadEntityDelta(entry.entnum, &state, found == held.end() ? nullptr : &found->second, base,
                               svs.clients[0].ext2_flags, sv.protocolflags);
            ASSERT_FALSE(msg_badread);
            held[entry.entnum] = state;
        }
    }

    // One tick's datagrams: a third lost while `lossy`, the others read and, with `acknowledge`, acknowledged.
    void Deliver(std::mt19937& random, bool lossy, bool acknowledge) {
        while (int kind = NET_GetMessage(sock)) {
            if (kind != 2) continue;
            const int32_t sequence = static_cast<int32_t>(sock->unreliableRecvSeq) - 1;
            if (lossy && random() % 3 == 0) continue;
            Apply();
            if (acknowledge) Acknowledge(sequence);
        }
    }

    // Moves, animates and hides the doors for `ticks` lossy ticks, then runs `clean` ticks without loss or change,
    // and compares what the client holds with what the server made visible.
    void Run(bool acknowledge, int ticks, int clean) {
        std::mt19937 random(7);
        for (int tick = 0; tick < ticks + clean; ++tick) {
            const bool lossy = tick < ticks;
            PR_SwitchKCVM(&sv.kcvm);
            for (int d = 0; lossy && d < 3; ++d) {
                edict_t* door = EDICT_NUM(2 + d);
                ED_Vector(door, FIELD_ORIGIN)[2] = static_cast<float>((tick * (d + 1)) % 40);
                ED_Float(door, FIELD_FRAME) = static_cast<float>(tick % (d + 2));
                // Every so often a door leaves the view and comes back.
                ED_Float(door, FIELD_MODELINDEX) = (tick / (5 + d)) % 3 == 2 ? 0.0f : 2.0f;
            }
            Tick();
            PR_SwitchKCVM(nullptr);
            Deliver(random, lossy, acknowledge);
        }
        const svclient_t& client = svs.clients[0];
        ASSERT_GT(client.num_prev_visible, 1);
        std::map<int, entitystate_t> visible;
        for (int i = 0; i < client.num_prev_visible; ++i)
            visible[client.prev_visible[i].number] = client.prev_visible[i].state;
        std::string keys;
        for (const auto& [number, state] : held) keys += " held " + std::to_string(number);
        for (const auto& [number, state] : visible) keys += " visible " + std::to_string(number);
        ASSERT_EQ(held.size(), visible.size()) << keys;
        for (const auto& [number, state] : visible) {
            SCOPED_TRACE(number);
            ASSERT_EQ(held.count(number), 1u);
            const entitystate_t& got = held[number];
            EXPECT_EQ(got.origin, state.origin);
            EXPECT_EQ(got.frame, state.frame);
            EXPECT_EQ(got.modelindex, state.modelindex);
            EXPECT_EQ(got.colormod, state.colormod);
            EXPECT_EQ(got.scale, state.scale);
        }
    }

    ScratchDir dir;
    CoreFixture core;
    ksocket_t* sock = nullptr;
    std::map<int, entitystate_t> held;
};

TEST_F(DeltaLossTest, TheClientCatchesUpWithWhatItCanSeeOnceLossesStop) {
    Run(true, 100, 20);
}

// Without acknowledgements a frame comes back only when its ring slot does; its removals must not take away
// what is in view by then.
TEST_F(DeltaLossTest, UnacknowledgedFramesComeRoundTheRingWithoutLosingWhatIsInView) {
    Run(false, 100, 80);
}

}  // namespace
