// How a whole server tick scales with the number of moving entities at equal density, with 16 clients that take
// delta updates: one tick over 8000 entities should cost at most twice per entity what it costs over 500. The
// clients' connections go to a driver that takes every message and sends nothing back, so the tick's own work is
// what is measured: moves, physics, visibility, entity states, delta frames and the messages written.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bench/bench_core.h"
#include "bench/moving_boxes.h"
#include "bench/scaling.h"
#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/protocol.h"
#include "core/zone.h"
#include "kit/map_builder.h"
#include "kit/script_compiler.h"
#include "models/model_table.h"
#include "net/drivers.h"
#include "net/net.h"
#include "server/area_tree.h"
#include "server/clients.h"
#include "server/edict_fields.h"
#include "server/level_spawn.h"
#include "server/physics.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "server/server_info.h"
#include "server/tick.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

constexpr int CLIENTS = 16;

constexpr const char* PROGRAM = R"(
func void SetNewParms() { }
func void ClientConnect() { }
func void PutClientInServer() { }
func void ClientDisconnect() { }
func void PlayerPreThink() { }
func void PlayerPostThink() { }
func void StartFrame() { }
func void worldspawn() { }
func void info_player_start() { }
func void turn() {
    self.velocity = -1 * self.velocity;
    self.nextthink = time + 0.25;
}
)";

ksocket_t sockets[CLIENTS];
long steady_allocations = 0;  // taken by ticks after the first full updates

int Nothing(ksocket_t*) {
    return 0;
}
int Taken(ksocket_t*, sizebuf_t*) {
    return 1;
}
bool Ready(ksocket_t*) {
    return true;
}

// The bench's connections are no records of the network's pool: they are let go as already closed.
void RemoveClients() {
    for (int i = 0; i < CLIENTS; ++i) {
        svclient_t* client = &svs.clients[i];
        if (!client->active) continue;
        sockets[i].disconnected = true;
        current_client = client;
        SV_RemoveClient(true);
    }
}

void InstallSinkDriver() {
    netdriver_t& driver = net_driver_table[NETDRIVER_DATAGRAM];
    driver.initialized = false;  // never asked for new connections
    driver.GetMessage = Nothing;
    driver.SendMessage = Taken;
    driver.SendUnreliableMessage = Taken;
    driver.CanSendMessage = Ready;
    driver.CanSendUnreliableMessage = Ready;
}

void StartServer(const std::string& basedir) {
    moving_boxes::WriteGame(basedir, PROGRAM);

    static std::string base = basedir;
    static const char* argv[] = {"halvern", "-basedir", base.c_str(), "-listen", "16"};
    COM_InitCommandLine(5, argv);
    COM_InitFilesystem();
    for (cvar_t* var : {&developer, &deathmatch, &coop, &skill, &max_edicts, &teamplay}) Cvar_RegisterVariable(var);
    Mod_Init();
    Host_SetupMaxClients();
    SV_Init();
    Hunk_Alloc(0, "-HOST_HUNKLEVEL-");
    host_hunklevel = Hunk_LowMark();
    realtime = 10.0;
    InstallSinkDriver();
}

// A fresh level with `count` boxes, half flying to and fro and half bouncing, and 16 clients in the game.
void SpawnLevel(int count) {
    if (sv.active) RemoveClients();
    PR_SwitchKCVM(nullptr);
    Host_ShutdownServer(true);
    Cvar_SetQuick(&max_edicts, std::to_string(count + CLIENTS + 64).c_str());
    PR_SwitchKCVM(&sv.kcvm);
    SV_SpawnServer("bench");
    if (!sv.active) {
        std::fprintf(stderr, "tick bench: the level did not spawn\n");
        std::exit(1);
    }
    const int turn = static_cast<int>(ED_LookupFunction("turn") - sv.kcvm.functions);
    const int model = PR_RegisterEngineString(sv.model_precache[1]);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        edict_t* ed = ED_Alloc();
        moving_boxes::PlaceBox(ed, i, side, turn, static_cast<float>(sv.kcvm.time) + 0.1f);
        ED_Float(ed, FIELD_MODELINDEX) = 1;
        ED_Int(ed, FIELD_MODEL) = model;
        SV_LinkEdict(ed, false);
    }
    for (int i = 0; i < CLIENTS; ++i) {
        ksocket_t& sock = sockets[i];
        std::memset(static_cast<void*>(&sock), 0, sizeof sock);
        sock.netDriver = NETDRIVER_DATAGRAM;
        sock.lastReceiveTime = 1e30;  // never silent for too long
        std::snprintf(sock.addressText, sizeof sock.addressText, "bench:%d", i);
        svclient_t* client = &svs.clients[i];
        client->connection = &sock;
        SV_ConnectClient(i);
        client->ext_known = 1;
        client->ext2_flags = PEXT2_REPLACEMENTDELTAS | PEXT2_PREDINFO;
        SZ_Clear(&client->reliable);
        SV_SendServerInfo(client);
        SZ_Clear(&client->reliable);
        client->announced = 1;
        client->spawned = 1;
        const vec3_t eye = {{static_cast<float>(i * 100 - 800), 0, 24}};
        ED_SetVec(client->edict, FIELD_ORIGIN, eye);
    }
}

double TickCost(int count) {
    SpawnLevel(count);
    host_frametime = SERVER_TICK_SECONDS;
    const int ticks = std::max(4, 100000 / count);
    for (int t = 0; t < 8; ++t) Host_ServerTick();  // the first full updates
    const long before = allocations;
    const double cost = NanosPerOperation(ticks * count, [&] {
        for (int t = 0; t < ticks; ++t) {
            moving_boxes::ThrowRestingBouncers(CLIENTS + 1);
            Host_ServerTick();
        }
    });
    steady_allocations += allocations - before;
    for (int i = 0; i < CLIENTS; ++i) {
        if (!svs.clients[i].active) {
            std::fprintf(stderr, "tick bench: client %d was dropped\n", i);
            std::exit(1);
        }
    }
    return cost;
}

}  // namespace

int main() {
    StartBenchCore(256);

    const benchdirectory_t directory;
    if (directory.path.empty()) return 1;
    StartServer(directory.path);
    const double small_cost = TickCost(500);
    const double middle_cost = TickCost(2000);
    const double large_cost = TickCost(8000);
    RemoveClients();
    PR_SwitchKCVM(nullptr);
    Host_ShutdownServer(true);

    PrintPerEntityCosts("16-client tick", small_cost, middle_cost, large_cost);
    bool met = ReportRatio("server tick with 16 clients per entity, 8000 against 500", small_cost, large_cost, 2.0);
    met &= ReportNoAllocations("server tick, allocations in steady ticks", steady_allocations);
    return met ? 0 : 1;
}
