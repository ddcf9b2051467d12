/*
 * Builds one level inside `sv` and takes it down again. SV_SpawnServer warns the old clients,
 * wipes `sv` and the map memory, records the name and protocol, and has LoadLevel bring up the
 * program, edicts, buffers, world and entities in that order. Two physics frames then run before
 * baselines are taken and the clients are sent the new server info. `svs` with its client slots
 * outlives a level change, while `sv` is zeroed, so anything needed across the wipe is copied or
 * held outside it. A failed load empties the slots and leaves `sv.active` at 0.
 */
#include "server/level_spawn.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/cmd.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "models/model_table.h"
#include "net/net.h"
#include "platform/clock.h"
#include "server/area_tree.h"
#include "server/clients.h"
#include "server/edict_fields.h"
#include "server/hooks.h"
#include "server/particle_precache.h"
#include "server/physics.h"
#include "server/precache.h"
#include "server/program_fixups.h"
#include "server/protocol_settings.h"
#include "server/server.h"
#include "server/server_info.h"
#include "server/spawn_entities.h"
#include "vm/edict.h"
#include "vm/vm_strings.h"

namespace {

constexpr double SEND_TO_ALL_BUDGET = 5.0;
constexpr double FLUSH_BUDGET = 3.0;
constexpr double SPAWN_TIME = 1.0;
constexpr double SETTLE_FRAMETIME = 0.1;

// The array is indexed by slot, so inactive slots and bots leave null entries in it. The result is
// the number of slots looked at, not the number of connections.
int SlotConnections(ksocket_t* (&connections)[MAX_SCOREBOARD]) {
    int count = 0;
    for (int i = 0; i < svs.maxclientslimit && i < MAX_SCOREBOARD; ++i) {
        const svclient_t& client = svs.clients[i];
        connections[i] = client.active ? client.connection : nullptr;
        count = i + 1;
    }
    return count;
}

// A reliable one-off message to every connection; the number of clients that did not take it.
int SendToAllClients(const void* bytes, int length) {
    uint8_t data[128];
    sizebuf_t message = {false, false, data, static_cast<int32_t>(sizeof data), 0};
    SZ_Write(&message, bytes, length);
    ksocket_t* connections[MAX_SCOREBOARD] = {};
    const int count = SlotConnections(connections);
    return NET_SendToAll(&message, SEND_TO_ALL_BUDGET, {connections, static_cast<size_t>(count)});
}

// The message is 12 bytes: the opcode, ten characters and the terminating zero. The local client
// runs the same command directly.
void TellClientsToReconnect() {
    uint8_t message[16];
    message[0] = svc_stufftext;
    std::memcpy(message + 1, "reconnect\n", 11);
    SendToAllClients(message, 12);
    if (!host_dedicated) Cmd_ExecuteString("reconnect\n", CMDSRC_LOCAL);
}

// A level that failed to start leaves no slot behind that no shutdown would free.
void RemoveAllClients() {
    const uint8_t disconnect = svc_disconnect;
    SendToAllClients(&disconnect, 1);
    // SV_RemoveClient takes its client from `current_client`, so the loop has to point it at each
    // slot and put the caller's value back afterwards.
    svclient_t* const saved = current_client;
    for (int i = 0; i < svs.maxclients; ++i) {
        if (!svs.clients[i].active) continue;
        current_client = &svs.clients[i];
        SV_RemoveClient(true);
    }
    current_client = saved;
    // LoadLevel may already have set this to 1 when an error struck during the settling frames.
    sv.active = 0;
}

// The wipe of `sv` also cleared the data pointers and sizes, so this must run before the spawning
// entities write to any of these buffers.
void SetUpBuffers() {
    const struct {
        sizebuf_t* buffer;
        uint8_t* data;
        int size;
    } buffers[] = {
        {&sv.shared_datagram, sv.shared_datagram_data, SHARED_BUFFER_SIZE},
        {&sv.shared_reliable, sv.shared_reliable_data, SHARED_BUFFER_SIZE},
        {&sv.multicast_buffer, sv.multicast_buffer_data, SHARED_BUFFER_SIZE},
        {&sv.signon_buffer, sv.signon_buffer_data, SIGNON_BUFFER_SIZE},
    };
    for (const auto& b : buffers) *b.buffer = {false, false, b.data, b.size, 0};
}

// Edict 0 is the world and edicts 1 to maxclients belong to the slots: with 8 clients, 9 edicts
// are reserved and slot 0 owns edict 1. This comes before the map's entities load, so that they
// cannot take those numbers.
void ReserveClientEdicts() {
    kcvm_t* vm = &sv.kcvm;
    vm->num_edicts = vm->reserved_edicts = svs.maxclients + 1;
    std::memset(vm->edicts, 0, static_cast<size_t>(vm->num_edicts) * vm->edict_size);
    for (int i = 0; i < svs.maxclients; ++i) svs.clients[i].edict = EDICT_NUM(i + 1);
}

bool LoadWorld() {
    // A long map name leaves the path cut at 63 characters, as the name itself is.
    const std::string path = std::string("maps/") + sv.name + ".bsp";
    std::snprintf(sv.modelname, sizeof sv.modelname, "%s", path.c_str());
    model_t* world = Mod_LoadModel(Mod_FindName(sv.modelname), false);
    sv.kcvm.worldmodel = world;
    if (!world || world->modeltype != MODEL_BRUSH) {
        Con_Printf("Couldn't spawn server %s\n", sv.modelname);
        return false;
    }
    // Index 0 stands for no model, so the world takes index 1 and inline model i takes index 1 +
    // i.
    sv.models[1] = world;
    sv.kcvm.GetModel = SV_GetModel;
    sv.kcvm.EffectIndex = SV_ParticleEffectIndex;
    SV_ResetCollisionWorld();
    sv.sound_precache[0] = "";
    sv.model_precache[0] = "";
    sv.model_precache[1] = sv.modelname;
    // The count includes the world itself. With a count of 3, inline models 1 and 2 land at
    // indices 2 and 3, so the highest index used equals the count and must not pass MAX_MODELS -
    // 1.
    if (world->submodelcount > MAX_MODELS - 1) {
        Con_Printf("too many inline models %s\n", sv.modelname);
        return false;
    }
    for (int i = 1; i < world->submodelcount; ++i) {
        sv.model_precache[1 + i] = localmodels[i];
        sv.models[1 + i] = Mod_LoadModel(Mod_FindName(localmodels[i]), false);
    }
    return true;
}

// The world is not created from a free edict as others are, so the fields that make it a solid,
// unmoving brush entity are set by hand before the map's entity text is read.
void SetUpWorldEdict() {
    edict_t* world = EDICT_NUM(0);
    std::memset(ED_Fields(world), 0, sizeof(kcvalue_t) * sv.kcvm.entityfields);
    world->free = 0;
    ED_Int(world, FIELD_MODEL) = PR_RegisterEngineString(sv.models[1]->name);
    ED_Float(world, FIELD_MODELINDEX) = 1;
    ED_Float(world, FIELD_SOLID) = SOLID_BSP;
    ED_Float(world, FIELD_MOVETYPE) = MOVETYPE_PUSH;
}

// Only one of the two mode globals is written, and coop wins. The other keeps the value the
// freshly loaded program gave it.
void SetGameGlobals() {
    if (coop.value == 0)
        pr_globals[GLOBAL_DEATHMATCH].f = deathmatch.value;
    else
        pr_globals[GLOBAL_COOP].f = coop.value;
    pr_globals[GLOBAL_MAPNAME].i = PR_RegisterEngineString(sv.name);
    pr_globals[GLOBAL_SERVERFLAGS].f = static_cast<float>(svs.serverflags);
}

void WarnAboutLargeSignon() {
    if (sv.signon_buffer.cursize > SIGNON_STANDARD_LIMIT)
        Con_DWarning("%i byte signon buffer exceeds standard limit of %i (max = %d).\n", sv.signon_buffer.cursize,
                     SIGNON_STANDARD_LIMIT, sv.signon_buffer.maxsize);
}

// `announced` is reset for inactive slots too; only active ones are sent the server info.
void StartClientSignons() {
    for (int i = 0; i < svs.maxclients; ++i) {
        current_client = &svs.clients[i];
        current_client->announced = 0;
        if (!current_client->active) continue;
        SV_SendServerInfo(current_client);
        // A bot has no sign-on to go through: it stays in the game on the new level.
        if (!current_client->connection) current_client->spawned = 1;
    }
}

int EdictLimit() {
    const int wanted = FloatToInt<int32_t>(max_edicts.value);
    if (wanted < MIN_EDICTS) return MIN_EDICTS;
    return wanted > MAX_EDICTS_LIMIT ? MAX_EDICTS_LIMIT : wanted;
}

// Everything from loading the program to the settled level; false when the map cannot be spawned.
bool LoadLevel() {
    // A missing program raises a host error, while an unusable map returns false. SV_SpawnServer
    // removes the clients in both cases.
    if (!PR_LoadProgs("progs.dat", true, KCVM_SERVER, vm_hooks.server_builtins))
        Host_Error("SV_SpawnServer: couldn't load progs.dat");
    SV_AdjustLoadedProgram();
    PR_AllocEdicts(&sv.kcvm, EdictLimit());
    SetUpBuffers();
    ReserveClientEdicts();
    // While this phase lasts, new particle effects are not announced and MULTICAST_INIT messages
    // go into the sign-on buffer alone.
    sv.server_phase = SERVER_LOADING;
    sv.paused = 0;
    sv.kcvm.time = SPAWN_TIME;
    if (!LoadWorld()) return false;
    SetUpWorldEdict();
    SetGameGlobals();
    ED_LoadFromFile(sv.models[1]->entitytext ? sv.models[1]->entitytext : "");
    sv.active = 1;
    SV_AddModelPrecache("progs/player.mdl");
    // A fixed step makes the settling independent of how long the load took.
    host_frametime = SETTLE_FRAMETIME;
    sv.server_phase = SERVER_ACTIVE;
    pr_world_readonly = true;
    // Two frames let the entities fall to the floor and the movers settle before anyone connects.
    SV_Physics();
    SV_Physics();
    // Baselines are taken after the settling frames, so they describe the entities where they came
    // to rest.
    SV_CreateBaselines();
    WarnAboutLargeSignon();
    StartClientSignons();
    Con_DPrintf("Server spawned.\n");
    return true;
}

void CopyName(const char* name) {
    std::snprintf(sv.name, sizeof sv.name, "%s", name);
}

// Rounds to the nearest level and clamps to 0..3: 1.6 becomes 2 and 7 becomes 3. The result is
// written back, so the cvar shows the skill in force.
void LatchSkill() {
    int level = FloatToInt<int32_t>(skill.value + 0.5);
    if (level < 0) level = 0;
    if (level > 3) level = 3;
    current_skill = level;
    Cvar_SetValueQuick(&skill, static_cast<float>(level));
}

// Serves every slot with pending reliable data until none waits or the budget is spent.
void FlushReliableMessages() {
    const double start = Sys_DoubleTime();
    for (;;) {
        int waiting = 0;
        for (int i = 0; i < svs.maxclientslimit; ++i) {
            svclient_t* client = &svs.clients[i];
            if (!client->active || !client->reliable.cursize || !client->connection) continue;
            if (NET_CanSendMessage(client->connection)) {
                NET_SendMessage(client->connection, &client->reliable);
                SZ_Clear(&client->reliable);
            } else {
                // The message is read for its side effect: reading takes in the acknowledgements
                // that let the connection send again. Its content is dropped.
                NET_GetMessage(client->connection);
                ++waiting;
            }
        }
        // The time is checked after a full pass, so every slot gets at least one try.
        if (!waiting || Sys_DoubleTime() - start > FLUSH_BUDGET) return;
        Sys_Sleep(1);  // the waiting connections need their acknowledgements to arrive
    }
}

}  // namespace

void SV_SpawnServer(const char* name) {
    // The copy outlives Host_ClearMapMemory. A name pointing into `sv`, such as `sv.name`, would
    // be empty by the time CopyName runs.
    char map[64];
    std::snprintf(map, sizeof map, "%s", name);
    if (!hostname.string[0]) Cvar_SetQuick(&hostname, "UNNAMED");
    Con_DPrintf("SpawnServer: %s\n", map);
    svs.changelevel_issued = 0;

    kcvm_t* const caller_vm = pr_current_vm;
    // No instance stays active while the server's program is released and its record zeroed; the
    // caller's choice is restored once that is done.
    PR_SwitchKCVM(nullptr);
    // This has to come before the wipe, which clears `sv.active`.
    if (sv.active) TellClientsToReconnect();
    if (coop.value != 0) Cvar_SetQuick(&deathmatch, "0");
    LatchSkill();
    Host_ClearMapMemory();
    CopyName(map);
    sv.protocol = static_cast<uint32_t>(server_protocol.protocol);
    sv.protocolflags = SV_ProtocolFlags();
    PR_SwitchKCVM(caller_vm);

    try {
        if (!LoadLevel()) RemoveAllClients();
    } catch (const HostError&) {
        RemoveAllClients();
        throw;
    } catch (const HostEndGame&) {
        RemoveAllClients();
        throw;
    }
}

void Host_ShutdownServer(bool crash) {
    if (!sv.active) return;
    // Cleared first, so that a nested call made while the local client disconnects returns at
    // once.
    sv.active = 0;
    if (server_hooks.LocalClientConnected()) server_hooks.DisconnectLocalClient();
    FlushReliableMessages();

    const uint8_t disconnect = svc_disconnect;
    if (const int missed = SendToAllClients(&disconnect, 1))
        Con_Printf("Host_ShutdownServer: NET_SendToAll failed for %u clients\n", static_cast<unsigned>(missed));

    // Removing a client may run the program's own disconnect code, which needs the server's
    // instance active.
    PR_SwitchKCVM(&sv.kcvm);
    for (int i = 0; i < svs.maxclientslimit; ++i) {
        if (!svs.clients[i].active) continue;
        current_client = &svs.clients[i];
        SV_RemoveClient(crash);
    }
    sv.kcvm.worldmodel = nullptr;
    PR_SwitchKCVM(nullptr);
    std::memset(static_cast<void*>(svs.clients), 0, sizeof(svclient_t) * svs.maxclientslimit);
}

void Host_ClearMapMemory() {
    server_hooks.ClearClientMapMemory();
    Con_DPrintf("Clearing memory\n");
    Mod_ClearForNewMap();
    Hunk_FreeToLowMark(host_hunklevel);
    PR_ReleaseProgs(&sv.kcvm);
    // These two arrays live on the heap, not the hunk, and must be freed before the memset loses
    // their pointers.
    std::free(sv.statics);
    std::free(sv.ambient_sounds);
    std::memset(static_cast<void*>(&sv), 0, sizeof sv);
    pr_world_readonly = false;
}
