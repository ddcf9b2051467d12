/*
 * Puts a server around a one-room map in a scratch directory and drives it tick by tick. Start
 * comes first, Spawn then loads the level and may be repeated, and ConnectLocal needs a spawned
 * level to take the client in. SendCommand queues the client's words, a tick lets the server act
 * on them, and Receive drains what came back. The server lives in globals, so TearDown ends the
 * level, its program and the network explicitly.
 */
#include "tick_fixture.h"

#include <algorithm>

#include "core/cmd.h"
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
#include "server/level_spawn.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "server/tick.h"
#include "vm/kcvm.h"

namespace {

// The start point that WriteMap adds has a function of its own name here, and the door fills in
// its own model and motion fields.
constexpr const char* PROGRAM = R"(
func void SetNewParms() { parm1 = 7; }
func void ClientConnect() { }
func void PutClientInServer() { }
func void ClientDisconnect() { }
func void PlayerPreThink() { }
func void PlayerPostThink() { }
func void StartFrame() { }
func void worldspawn() { }
func void info_player_start() { }
func void func_door() {
    self.model = "*1";
    self.modelindex = 2;
    self.solid = 4;
    self.movetype = 7;
}
)";

void WriteMap(ScratchDir& dir) {
    kit::Map map = kit::DoorRoom();
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "-200 150 24"}}});
    const kit::BuiltMap built = kit::BuildMap(map, kit::MapVariant::v29, "test");
    dir.Write("ux1/maps/test.bsp", built.bsp);
}

}  // namespace

void TickTest::Start(std::vector<std::string> arguments) {
    WriteMap(dir);
    dir.Write("ux1/default.cfg", "");
    dir.Write("ux1/progs.dat", kit::ProgsFromScript(PROGRAM));
    core.StartFiles(dir.path.string(), arguments);
    for (cvar_t* var : {&developer, &deathmatch, &coop, &skill, &max_edicts, &teamplay}) Cvar_RegisterVariable(var);
    Mod_Init();
    net_hooks.ServerActive = [] { return sv.active != 0; };
    net_hooks.ClientSlotLimit = [] { return svs.maxclientslimit; };
    net_hooks.MaxPlayers = [] { return svs.maxclients; };
    Host_SetupMaxClients();
    NET_Init();
    SV_Init();
    // The empty block marks the end of what outlasts a level; the low mark taken after it is kept
    // as host_hunklevel.
    Hunk_Alloc(0, "-HOST_HUNKLEVEL-");
    host_hunklevel = Hunk_LowMark();
    realtime = 10.0;
    core.Output();
}

void TickTest::TearDown() {
    PR_SwitchKCVM(nullptr);
    Host_ShutdownServer(true);  // the slots' delta state goes with them
    PR_ReleaseProgs(&sv.kcvm);
    NET_Shutdown();
}

void TickTest::Spawn() {
    // An earlier Spawn leaves the instance selected, so it is deselected before it is selected
    // again.
    PR_SwitchKCVM(nullptr);
    PR_SwitchKCVM(&sv.kcvm);
    SV_SpawnServer("test");
    ASSERT_EQ(sv.active, 1) << core.Output();
}

ksocket_t* TickTest::ConnectLocal() {
    ksocket_t* sock = NET_Connect("local");
    EXPECT_NE(sock, nullptr);
    Tick();
    return sock;
}

void TickTest::Tick(int count) {
    for (int i = 0; i < count; ++i) {
        // Only the frame time is set; realtime stays put here, so a test of timed behaviour has to
        // advance it.
        host_frametime = 1.0 / 72;
        Host_ServerTick();
    }
}

std::vector<received_t> TickTest::Receive(ksocket_t* sock) {
    std::vector<received_t> all;
    for (;;) {
        const int kind = NET_GetMessage(sock);
        if (kind <= 0) return all;
        // The bytes are copied because the next call reuses net_message.
        all.push_back({kind, kit::Bytes(net_message.data, net_message.data + net_message.cursize)});
    }
}

void TickTest::SendCommand(ksocket_t* sock, const std::string& line) {
    uint8_t data[1024];
    // The command code and the closing zero leave room for 1022 characters of text.
    sizebuf_t msg = {false, false, data, sizeof data, 0};
    MSG_WriteByte(&msg, CLC_STRINGCMD);
    MSG_WriteString(&msg, line.c_str());
    ASSERT_EQ(NET_SendMessage(sock, &msg), 1);
}

void TickTest::AnswerPext(ksocket_t* sock, unsigned ext2) {
    SendCommand(sock, "pext " + std::to_string(BRU2) + " " + std::to_string(ext2));
}

svclient_t* TickTest::Slot(int i) {
    return &svs.clients[i];
}

// An empty part counts as found, except in an empty whole.
bool HasBytes(const kit::Bytes& whole, const kit::Bytes& part) {
    return std::search(whole.begin(), whole.end(), part.begin(), part.end()) != whole.end();
}

// The closing zero is left out, so the text can also match inside a longer string.
kit::Bytes Text(const std::string& text) {
    return kit::Bytes(text.begin(), text.end());
}
