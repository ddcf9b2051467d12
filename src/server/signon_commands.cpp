#include "server/signon_commands.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cmd.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "core/strings.h"
#include "net/net.h"
#include "platform/system.h"
#include "server/client_data.h"
#include "server/clients.h"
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

// Only a client's own line may step it through the sign-on.
bool FromClient(const char* refusal) {
    if (cmd_source == CMDSRC_CLIENT && current_client) return true;
    Con_Printf("%s", refusal);
    return false;
}

void RunIfDefined(int function) {
    if (function) PR_ExecuteProgram(function);
}

void CopySpawnParmsIn(svclient_t* client) {
    for (int i = 0; i < 16; ++i) pr_globals[GLOBAL_PARM1 + i].f = client->spawn_parms[i];
    if (pr_checkextension.value == 0) return;
    for (int i = 16; i < MAX_SPAWN_PARMS; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "parm%i", i + 1);
        if (const progsdef_t* def = ED_LookupGlobalDef(name))
            std::memcpy(&pr_globals[def->ofs].i, &client->spawn_parms[i], sizeof(int32_t));
    }
}

// A fresh player: its fields from the slot, the program's connect and placement functions run.
void EnterPlayer(svclient_t* client) {
    edict_t* ent = client->edict;
    std::memset(ED_Fields(ent), 0, sizeof(kcvalue_t) * static_cast<size_t>(sv.kcvm.entityfields));
    ED_Float(ent, FIELD_COLORMAP) = static_cast<float>(NUM_FOR_EDICT(ent));
    ED_Float(ent, FIELD_TEAM) = static_cast<float>((client->colors & 15) + 1);
    ED_Int(ent, FIELD_NETNAME) = PR_RegisterEngineString(client->name);
    CopySpawnParmsIn(client);
    pr_globals[GLOBAL_TIME].f = static_cast<float>(sv.kcvm.time);
    pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(ent);
    RunIfDefined(pr_globals[GLOBAL_CLIENTCONNECT].i);
    const ksocket_t* sock = client->connection;
    if (sock && sv.kcvm.time >= net_clock - sock->openedTime) {
        char name[sizeof client->name];
        COM_TerminalSafe(client->name, name, sizeof name);
        Sys_Printf("%s entered the game\n", name);
    }
    RunIfDefined(pr_globals[GLOBAL_PUTCLIENTINSERVER].i);
}

void WriteStat(sizebuf_t* msg, int stat, float value) {
    MSG_WriteByte(msg, svc_updatestat);
    MSG_WriteByte(msg, stat);
    MSG_WriteLong(msg, FloatToInt<int32_t>(value));
}

// Everything a client needs to show the level from its first frame: the time, the players, the light styles,
// the level's counters, its view angles and its own data.
void WriteSpawnMessage(svclient_t* client) {
    sizebuf_t* msg = &client->reliable;
    SZ_Clear(msg);
    MSG_WriteByte(msg, svc_time);
    MSG_WriteFloat(msg, static_cast<float>(sv.kcvm.time));
    if (client->ext2_flags & PEXT2_PREDINFO) MSG_WriteShort(msg, static_cast<int>(client->last_move_seq & 0xffff));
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
        MSG_WriteShort(msg, FloatToInt<int32_t>(ED_Float(other.edict, FIELD_FRAGS)));
    }
    for (int i = 0; i < MAX_LIGHTSTYLES; ++i) {
        MSG_WriteByte(msg, svc_lightstyle);
        MSG_WriteByte(msg, i);
        MSG_WriteString(msg, sv.lightstyles[i] ? sv.lightstyles[i] : "");
    }
    WriteStat(msg, STAT_TOTALSECRETS, pr_globals[GLOBAL_TOTAL_SECRETS].f);
    WriteStat(msg, STAT_TOTALMONSTERS, pr_globals[GLOBAL_TOTAL_MONSTERS].f);
    WriteStat(msg, STAT_FOUNDSECRETS, pr_globals[GLOBAL_FOUND_SECRETS].f);
    WriteStat(msg, STAT_KILLEDMONSTERS, pr_globals[GLOBAL_KILLED_MONSTERS].f);
    const edict_t* own = EDICT_NUM(static_cast<int>(client - svs.clients) + 1);
    MSG_WriteByte(msg, svc_setangle);
    MSG_WriteAngle(msg, ED_Float(const_cast<edict_t*>(own), FIELD_ANGLES), sv.protocolflags);
    MSG_WriteAngle(msg, ED_Float(const_cast<edict_t*>(own), FIELD_ANGLES + 1), sv.protocolflags);
    MSG_WriteAngle(msg, 0, sv.protocolflags);
    if (!(client->ext2_flags & PEXT2_REPLACEMENTDELTAS)) SV_WriteClientData(client, msg);
    MSG_WriteByte(msg, svc_signonnum);
    MSG_WriteByte(msg, 3);
    client->signon_sent = 3;
}

// Kicking or giving from a client in deathmatch is nothing; typed at a console without a local server it is the
// connected server's business.
bool ForwardedOrRefused() {
    if (cmd_source == CMDSRC_LOCAL) {
        if (!sv.active) {
            Cmd_ForwardToServer();
            return true;
        }
        return false;
    }
    return pr_globals[GLOBAL_DEATHMATCH].f != 0;
}

svclient_t* KickTarget(bool* by_number) {
    *by_number = Cmd_Argc() > 2 && std::strcmp(Cmd_Arg(1), "#") == 0;
    if (*by_number) {
        const int slot = FloatToInt<int>(static_cast<float>(std::atof(Cmd_Arg(2)))) - 1;
        if (slot < 0 || slot >= svs.maxclients || !svs.clients[slot].active) return nullptr;
        return &svs.clients[slot];
    }
    for (int i = 0; i < svs.maxclients; ++i)
        if (svs.clients[i].active && strcasecmp(svs.clients[i].name, Cmd_Arg(1)) == 0) return &svs.clients[i];
    return nullptr;
}

// The text after the target: the rest of the line past the first token, and past "#" and the number.
const char* KickMessage(bool by_number) {
    const char* message = Cmd_Args();
    if (by_number) {
        while (*message == ' ') ++message;
        message += std::strlen(Cmd_Arg(1));
        while (*message == ' ') ++message;
        message += std::strlen(Cmd_Arg(2));
    }
    while (*message == ' ') ++message;
    return message;
}

const char* KickerName() {
    if (cmd_source == CMDSRC_CLIENT) return current_client->name;
    return host_dedicated ? "Console" : Cvar_VariableString("_cl_name");
}

bool IsLocalClient(const svclient_t* client) {
    return client->connection && std::strcmp(client->connection->addressText, "LOCAL") == 0;
}

// An optional field named by the mission packs, set when the program has it; whether it did.
bool SetNamedField(edict_t* ent, const char* name, float value) {
    const progsdef_t* def = ED_LookupFieldDef(name);
    if (!def) return false;
    ED_Float(ent, def->ofs) = value;
    return true;
}

void GiveAmmo(edict_t* ent, char kind, float value) {
    const int weapon = FloatToInt<int>(ED_Float(ent, FIELD_WEAPON));
    struct ammo_t {
        char letter;
        const char* second_pack_field;
        int field;
        bool lava;  // the second mission pack's other ammunition of the same kind
    };
    static const ammo_t kinds[] = {
        {'n', "ammo_nails1", FIELD_AMMO_NAILS, false},         {'r', "ammo_rockets1", FIELD_AMMO_ROCKETS, false},
        {'c', "ammo_cells1", FIELD_AMMO_CELLS, false},         {'l', "ammo_lava_nails", FIELD_AMMO_NAILS, true},
        {'m', "ammo_multi_rockets", FIELD_AMMO_ROCKETS, true}, {'p', "ammo_plasma", FIELD_AMMO_CELLS, true},
    };
    for (const ammo_t& a : kinds) {
        if (a.letter != kind) continue;
        if (!valke_mode) {
            if (!a.lava) ED_Float(ent, a.field) = value;
            return;
        }
        if (SetNamedField(ent, a.second_pack_field, value) && (a.lava ? weapon > 64 : weapon <= 64))
            ED_Float(ent, a.field) = value;
        return;
    }
}

void GiveArmour(edict_t* ent, int value) {
    if (value < 0) return;
    const float type = value > 150 ? 0.8f : value > 100 ? 0.6f : 0.3f;
    const int bit = value > 150 ? 0x8000 : value > 100 ? 0x4000 : 0x2000;
    ED_Float(ent, FIELD_ARMORTYPE) = type;
    ED_Float(ent, FIELD_ARMORVALUE) = static_cast<float>(value);
    const int items = (FloatToInt<int>(ED_Float(ent, FIELD_ITEMS)) & ~(0x2000 | 0x4000 | 0x8000)) | bit;
    ED_Float(ent, FIELD_ITEMS) = static_cast<float>(items);
}

void AddItem(edict_t* ent, int bit) {
    ED_Float(ent, FIELD_ITEMS) = static_cast<float>(FloatToInt<int>(ED_Float(ent, FIELD_ITEMS)) | bit);
}

void GiveWeapon(edict_t* ent, const char* what) {
    const char digit = what[0];
    if (sorvanic_mode && digit == '6') {
        AddItem(ent, what[1] == 'a' ? 0x10000 : 0x10);
    } else if (sorvanic_mode && digit == '9') {
        AddItem(ent, 0x800000);
    } else if (sorvanic_mode && digit == '0') {
        AddItem(ent, 0x80);
    } else if (digit >= '2' && digit <= '9') {
        AddItem(ent, 1 << (digit - '2'));
    }
}

void FollowCurrentWeapon(edict_t* ent) {
    const int weapon = FloatToInt<int>(ED_Float(ent, FIELD_WEAPON));
    int source = -1;
    switch (weapon) {
        case 1:
        case 2: source = FIELD_AMMO_SHELLS; break;
        case 4:
        case 8:
        case 0x2000: source = FIELD_AMMO_NAILS; break;
        case 0x1000:
            if (valke_mode) source = FIELD_AMMO_NAILS;
            break;
        case 16:
        case 32:
        case 0x4000:
        case 0x8000: source = FIELD_AMMO_ROCKETS; break;
        case 64:
        case 128:
        case 0x800000: source = FIELD_AMMO_CELLS; break;
        case 0x10000:
            if (valke_mode) source = FIELD_AMMO_CELLS;
            if (sorvanic_mode) source = FIELD_AMMO_ROCKETS;
            break;
        default: break;
    }
    if (source >= 0) ED_Float(ent, FIELD_CURRENTAMMO) = ED_Float(ent, source);
}

}  // namespace

// A level change can overtake a client's answer: the server reads it on the new level, where it may answer a stage
// that has not been sent or one that has been answered already. Taking it would send a stage the client has
// passed, and the client would end the connection; the client follows the new level's stages without it.
void Host_PreSpawn_f() {
    if (!FromClient("prespawn is not valid from the console\n")) return;
    if (current_client->spawned) {
        Con_Printf("prespawn not valid -- already spawned\n");
        return;
    }
    if (current_client->signon_sent != 1 || current_client->signon_stage >= 2) {
        Con_DPrintf("prespawn not valid -- out of turn\n");
        return;
    }
    current_client->signon_stage = 2;
    current_client->signon_index = 0;
}

// A slot spawns once per level: a second "spawn" would run the program's connect and placement again and could
// use up the edicts, so it is refused from the first one on.
void Host_Spawn_f() {
    if (!FromClient("spawn is not valid from the console\n")) return;
    svclient_t* client = current_client;
    if (client->spawned || client->announced) {
        Con_Printf("Spawn not valid -- already spawned\n");
        return;
    }
    if (client->signon_sent != 2) {
        Con_DPrintf("spawn not valid -- out of turn\n");
        return;
    }
    client->announced = 1;
    client->spawn_time = sv.kcvm.time;
    if (sv.from_saved_game)
        sv.paused = 0;
    else
        EnterPlayer(client);
    WriteSpawnMessage(client);
    client->signon_stage = 1;
}

// Only a slot that has spawned may enter the game.
void Host_Begin_f() {
    if (!FromClient("begin is not valid from the console\n")) return;
    if (current_client->announced) current_client->spawned = 1;
}

// From the console the operator may kick anyone but the local player; a client may kick anyone but itself.
void Host_Kick_f() {
    if (ForwardedOrRefused()) return;
    svclient_t* const saved = current_client;
    bool by_number;
    svclient_t* target = KickTarget(&by_number);
    const bool own = cmd_source == CMDSRC_CLIENT ? target == current_client : target && IsLocalClient(target);
    if (target && !own) {
        const char* kicker = KickerName();
        current_client = target;
        if (Cmd_Argc() > 2)
            SV_PrintToClient("Kicked by %s: %s\n", kicker, KickMessage(by_number));
        else
            SV_PrintToClient("Kicked by %s\n", kicker);
        SV_RemoveClient(false);
    }
    current_client = saved;
}

void Host_Give_f() {
    if (cmd_source == CMDSRC_LOCAL) {
        Cmd_ForwardToServer();
        return;
    }
    if (pr_globals[GLOBAL_DEATHMATCH].f != 0) return;
    edict_t* player = current_player;
    const char* what = Cmd_Arg(1);
    const int value = std::atoi(Cmd_Arg(2));
    switch (what[0]) {
        case 'h': ED_Float(player, FIELD_HEALTH) = static_cast<float>(value); break;
        case 'a': GiveArmour(player, value); break;
        case 's':
            if (valke_mode) SetNamedField(player, "ammo_shells1", static_cast<float>(value));
            ED_Float(player, FIELD_AMMO_SHELLS) = static_cast<float>(value);
            break;
        case 'n':
        case 'r':
        case 'c':
        case 'l':
        case 'm':
        case 'p': GiveAmmo(player, what[0], static_cast<float>(value)); break;
        default: GiveWeapon(player, what); break;
    }
    FollowCurrentWeapon(player);
}

void SV_InitSignonCommands() {
    Cmd_AddCommand("spawn", Host_Spawn_f, CMDSRC_CLIENT);
    Cmd_AddCommand("begin", Host_Begin_f, CMDSRC_CLIENT);
    Cmd_AddCommand("prespawn", Host_PreSpawn_f, CMDSRC_CLIENT);
    Cmd_AddCommand("kick", Host_Kick_f, CMDSRC_CLIENT);
    Cmd_AddCommand("give", Host_Give_f, CMDSRC_CLIENT);
}
