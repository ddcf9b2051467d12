#include "server/signon_commands.h"

#include <cstdio>
#include <cstring>

#include "core/cmd.h"
#include "core/console.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "net/net.h"
#include "platform/system.h"
#include "server/client_data.h"
#include "server/edict_fields.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

enum : int {
    STAT_TOTALSECRETS = 11,
    STAT_TOTALMONSTERS = 12,
    STAT_FOUNDSECRETS = 13,
    STAT_KILLEDMONSTERS = 14,
};

bool FromClient(const char* refusal) {
    if (cmd_source == CMDSRC_CLIENT && current_client) return true;
    Con_Printf("%s", refusal);
    return false;
}

void RunIfDefined(int function) {
    if (function) PR_ExecuteProgram(function);
}

void ExtendedParmsFromSlot(const svclient_t* client) {
    if (pr_checkextension.value == 0) return;
    for (int i = 16; i < MAX_SPAWN_PARMS; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "parm%i", i + 1);
        const progsdef_t* def = ED_LookupGlobalDef(name);
        if (def) std::memcpy(&pr_globals[def->ofs], &client->spawn_parms[i], sizeof(float));
    }
}

// The player edict made afresh and handed to the program's ClientConnect and PutClientInServer.
void EnterGame(svclient_t* client) {
    edict_t* ed = client->edict;
    std::memset(ED_Fields(ed), 0, sizeof(kcvalue_t) * static_cast<size_t>(sv.kcvm.entityfields));
    ED_Float(ed, FIELD_COLORMAP) = static_cast<float>(NUM_FOR_EDICT(ed));
    ED_Float(ed, FIELD_TEAM) = static_cast<float>((client->colors & 15) + 1);
    ED_Int(ed, FIELD_NETNAME) = PR_RegisterEngineString(client->name);
    for (int i = 0; i < 16; ++i) pr_globals[GLOBAL_PARM1 + i].f = client->spawn_parms[i];
    ExtendedParmsFromSlot(client);
    pr_globals[GLOBAL_TIME].f = static_cast<float>(sv.kcvm.time);
    pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(ed);
    RunIfDefined(pr_globals[GLOBAL_CLIENTCONNECT].i);
    const ksocket_t* sock = client->connection;
    if (sock && sv.kcvm.time >= net_clock - sock->openedTime) Sys_Printf("%s entered the game\n", client->name);
    RunIfDefined(pr_globals[GLOBAL_PUTCLIENTINSERVER].i);
}

void WriteScoreboard(sizebuf_t* msg) {
    for (int i = 0; i < svs.maxclients; ++i) {
        const svclient_t& other = svs.clients[i];
        if (!other.announced) continue;
        MSG_WriteByte(msg, svc_updatename);
        MSG_WriteByte(msg, i);
        MSG_WriteString(msg, other.name);
        MSG_WriteByte(msg, svc_updatecolors);
        MSG_WriteByte(msg, i);
        MSG_WriteByte(msg, other.colors);
        MSG_WriteByte(msg, svc_updatefrags);
        MSG_WriteByte(msg, i);
        MSG_WriteShort(msg, other.edict ? FloatToInt<int32_t>(ED_Float(other.edict, FIELD_FRAGS)) : 0);
    }
}

void WriteSpawnState(svclient_t* client) {
    sizebuf_t* msg = &client->reliable;
    SZ_Clear(msg);
    MSG_WriteByte(msg, svc_time);
    MSG_WriteFloat(msg, static_cast<float>(sv.kcvm.time));
    if (client->ext2_flags & PEXT2_PREDINFO) MSG_WriteShort(msg, static_cast<int>(client->last_move_seq & 0xFFFF));
    WriteScoreboard(msg);
    for (int style = 0; style < MAX_LIGHTSTYLES; ++style) {
        MSG_WriteByte(msg, svc_lightstyle);
        MSG_WriteByte(msg, style);
        MSG_WriteString(msg, sv.lightstyles[style] ? sv.lightstyles[style] : "");
    }
    const int totals[][2] = {{STAT_TOTALSECRETS, GLOBAL_TOTAL_SECRETS},
                             {STAT_TOTALMONSTERS, GLOBAL_TOTAL_MONSTERS},
                             {STAT_FOUNDSECRETS, GLOBAL_FOUND_SECRETS},
                             {STAT_KILLEDMONSTERS, GLOBAL_KILLED_MONSTERS}};
    for (const auto& total : totals) {
        MSG_WriteByte(msg, svc_updatestat);
        MSG_WriteByte(msg, total[0]);
        MSG_WriteLong(msg, FloatToInt<int32_t>(pr_globals[total[1]].f));
    }
    const vec3_t angles = ED_Vec(EDICT_NUM(static_cast<int>(client - svs.clients) + 1), FIELD_ANGLES);
    MSG_WriteByte(msg, svc_setangle);
    MSG_WriteAngle(msg, angles[0], sv.protocolflags);
    MSG_WriteAngle(msg, angles[1], sv.protocolflags);
    MSG_WriteAngle(msg, 0, sv.protocolflags);
    if (!(client->ext2_flags & PEXT2_REPLACEMENTDELTAS)) SV_WriteClientData(client, msg);
    MSG_WriteByte(msg, svc_signonnum);
    MSG_WriteByte(msg, 3);
}

void Host_PreSpawn_f() {
    if (!FromClient("prespawn is not valid from the console\n")) return;
    if (current_client->spawned) {
        Con_Printf("prespawn not valid -- already spawned\n");
        return;
    }
    current_client->signon_stage = 2;
    current_client->signon_index = 0;
}

// Once announced, a slot is not spawned again: each spawn would run the program's connect functions anew.
void Host_Spawn_f() {
    if (!FromClient("spawn is not valid from the console\n")) return;
    svclient_t* client = current_client;
    if (client->spawned || client->announced) {
        Con_Printf("Spawn not valid -- already spawned\n");
        return;
    }
    client->announced = 1;
    client->spawn_time = sv.kcvm.time;
    if (sv.from_saved_game)
        sv.paused = 0;
    else
        EnterGame(client);
    WriteSpawnState(client);
    client->signon_stage = 1;
}

// A begin before the spawn would enter the game without the program's knowing.
void Host_Begin_f() {
    if (!FromClient("begin is not valid from the console\n")) return;
    if (!current_client->announced) return;
    current_client->spawned = 1;
}

}  // namespace

void SV_InitSignonCommands() {
    Cmd_AddCommand("prespawn", Host_PreSpawn_f, CMDSRC_CLIENT);
    Cmd_AddCommand("spawn", Host_Spawn_f, CMDSRC_CLIENT);
    Cmd_AddCommand("begin", Host_Begin_f, CMDSRC_CLIENT);
}
