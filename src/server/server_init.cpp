// Server start-up and the protocol setting that each level latches.
#include <strings.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cmd.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/message.h"
#include "core/protocol.h"
#include "platform/system.h"
#include "server/cheat_commands.h"
#include "server/clients.h"
#include "server/connections.h"
#include "server/edict_commands.h"
#include "server/player_commands.h"
#include "server/protocol_settings.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "server/server_info.h"
#include "server/signon_commands.h"

cvar_t sv_maxvelocity = {"sv_maxvelocity", "2000", 0};
// The three variables with CVAR_NOTIFY are the ones that SV_Init gives the change callback; keep
// the two in step.
cvar_t sv_gravity = {"sv_gravity", "800", CVAR_NOTIFY | CVAR_SERVERINFO};
cvar_t sv_friction = {"sv_friction", "4", CVAR_NOTIFY | CVAR_SERVERINFO};
// The console name has no sv_ prefix, unlike the variable's name in the code.
cvar_t sv_edgefriction = {"edgefriction", "2", 0};
cvar_t sv_stopspeed = {"sv_stopspeed", "100", 0};
cvar_t sv_maxspeed = {"sv_maxspeed", "320", CVAR_NOTIFY | CVAR_SERVERINFO};
cvar_t sv_accelerate = {"sv_accelerate", "10", 0};
cvar_t sv_idealpitchscale = {"sv_idealpitchscale", "0.8", 0};
cvar_t sv_aim = {"sv_aim", "1", 0};
cvar_t sv_nostep = {"sv_nostep", "0", 0};
cvar_t sv_freezenonclients = {"sv_freezenonclients", "0", 0};
cvar_t sv_altnoclip = {"sv_altnoclip", "1", CVAR_ARCHIVE};
cvar_t cl_rollangle = {"cl_rollangle", "2.0", 0};
cvar_t cl_rollspeed = {"cl_rollspeed", "200", 0};

constexpr uint32_t SERVER_PEXT2 = PEXT2_REPLACEMENTDELTAS | PEXT2_PREDINFO;

// The setting for the next level, not the running one, which keeps its own copy in sv.protocol.
// This default holds until -protocol or sv_protocol changes it.
serverprotocol_t server_protocol = {PROTOCOL_TVK, PEXT1_CSKC, SERVER_PEXT2};

namespace {

// Both sets use short angles; they differ in how coordinates travel, as floats with extensions and
// as 32-bit integers without.
constexpr uint32_t FLAGS_TVK_EXTENDED = PROTOFLAG_FLOATCOORD | PROTOFLAG_SHORTANGLE;
constexpr uint32_t FLAGS_TVK_PLAIN = PROTOFLAG_INT32COORD | PROTOFLAG_SHORTANGLE;

// Registered in one go by SV_Init. The two cl_ variables are left out because they may exist
// already.
cvar_t* const server_cvars[] = {
    &sv_maxvelocity,      &sv_gravity,        &sv_friction,        &sv_edgefriction, &sv_stopspeed,
    &sv_maxspeed,         &sv_accelerate,     &sv_idealpitchscale, &sv_aim,          &sv_nostep,
    &sv_freezenonclients, &pr_checkextension, &sv_altnoclip,
};

// Also the test for a valid protocol number: null means the server does not speak it.
const char* ProtocolName(int protocol) {
    switch (protocol) {
        case PROTOCOL_BASEKORVA: return "Basekorva";
        case PROTOCOL_OMBR: return "OmbrKorva";
        case PROTOCOL_TVK: return "TVK";
        default: return nullptr;
    }
}

// Skips a prefix in any letter case and one sign after it.
bool SkipPrefix(const char*& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    // On a mismatch the text is left where it was, so the caller can try the next prefix.
    if (strncasecmp(text, prefix, length) != 0) return false;
    text += length;
    if (*text == '+' || *text == '-') ++text;
    return true;
}

// Reads an optional prefix, a number and an optional sign after it. A plain number keeps the
// current extension setting. Nothing is stored until the number has been checked, so bad input
// leaves the setting as it was.
void SetProtocol(const char* text) {
    uint32_t pext1 = server_protocol.pext1;
    uint32_t pext2 = server_protocol.pext2;
    if (SkipPrefix(text, "BRU")) {
        pext1 = PEXT1_CSKC;
        pext2 = SERVER_PEXT2;
    } else if (SkipPrefix(text, "Base")) {
        pext1 = pext2 = 0;
    } else if (*text == '-') {
        ++text;
        pext1 = pext2 = 0;
    }
    char* end;
    const long number = std::strtol(text, &end, 0);
    // A sign after the number is read last and so overrides a prefix: "BRU+" before the number and
    // "-" after it leaves extensions off.
    if (*end == '-') pext1 = pext2 = 0;
    if (*end == '+') {
        pext1 = PEXT1_CSKC;
        pext2 = SERVER_PEXT2;
    }
    // The second test catches a number too large for an int. Where long has 64 bits, 4294967296
    // plus a valid protocol would shrink to that protocol in the cast and pass the first test
    // alone.
    if (!ProtocolName(static_cast<int>(number)) || number != static_cast<int>(number)) {
        Con_Printf(
            "sv_protocol must be %i or %i or %i.\nProtocol may be prefixed with BRU+ or Base- to "
            "enable/disable BRU extensions.\n",
            PROTOCOL_BASEKORVA, PROTOCOL_OMBR, PROTOCOL_TVK);
        return;
    }
    // Kept because the next line overwrites it, and the message below depends on whether the
    // number changed.
    const int before = server_protocol.protocol;
    server_protocol = {static_cast<int32_t>(number), pext1, pext2};
    // Without a running level there is nothing to wait for, so no message is printed.
    if (!sv.active) return;
    if (number == before)
        Con_Printf("specified protocol already active.\n");
    else
        Con_Printf("changes will not take effect until the next level load.\n");
}

void SV_Protocol_f() {
    if (Cmd_Argc() == 1)
        Con_Printf("\"sv_protocol\" is \"%s%i\"\n", server_protocol.pext2 ? "bru" : "", server_protocol.protocol);
    else if (Cmd_Argc() == 2)
        SetProtocol(Cmd_Arg(1));
    else
        Con_SafePrintf("usage: sv_protocol <protocol>\n");
}

}  // namespace

void Host_NotifyCvarChanged(cvar_t* var) {
    if (sv.active) SV_PrintToAll("\"%s\" changed to \"%s\"\n", var->name, var->string);
}

// Only PROTOCOL_TVK carries flags; its server information sends them right after the protocol
// number. The other protocols get 0.
uint32_t SV_ProtocolFlags() {
    if (server_protocol.protocol != PROTOCOL_TVK) return 0;
    return server_protocol.pext2 ? FLAGS_TVK_EXTENDED : FLAGS_TVK_PLAIN;
}

void SV_Init() {
    for (cvar_t* var : server_cvars) Cvar_RegisterVariable(var);
    // Attached after registration, for the variables whose changes players are told about.
    for (cvar_t* var : {&sv_gravity, &sv_friction, &sv_maxspeed}) Cvar_SetCallback(var, Host_NotifyCvarChanged);
    if (!Cvar_FindVar(cl_rollangle.name)) Cvar_RegisterVariable(&cl_rollangle);
    if (!Cvar_FindVar(cl_rollspeed.name)) Cvar_RegisterVariable(&cl_rollspeed);
    Cmd_AddCommand("sv_protocol", SV_Protocol_f);
    SV_InitEdictCommands();
    SV_InitServerInfo();
    SV_InitConnections();
    SV_InitSignonCommands();
    SV_InitPlayerCommands();
    SV_InitCheatCommands();

    // Fills in the names "*0", "*1", "*2" and so on, one per model index. std::to_chars writes no
    // terminator, so its end pointer is used to place one, and the last byte of the array is held
    // back for it.
    for (int i = 0; i < MAX_MODELS; ++i) {
        localmodels[i][0] = '*';
        *std::to_chars(localmodels[i] + 1, localmodels[i] + sizeof localmodels[i] - 1, i).ptr = 0;
    }

    const int parm = COM_CheckParm("-protocol");
    // Changes the number only and leaves the extensions at their default. The option is ignored
    // when it ends the command line.
    if (parm && parm + 1 < com_argc) server_protocol.protocol = std::atoi(com_argv[parm + 1]);
    const char* name = ProtocolName(server_protocol.protocol);
    // Text that is not a number reads as 0 and is checked here like any other value, so a bad
    // request stops the server at start-up rather than at the first level.
    if (!name)
        Sys_Error("Bad protocol version request %i. Accepted values: %i, %i, %i.", server_protocol.protocol,
                  PROTOCOL_BASEKORVA, PROTOCOL_OMBR, PROTOCOL_TVK);
    const bool extended = server_protocol.pext2 != 0;
    Sys_Printf("Server using protocol %i%s (%s%s)\n", server_protocol.protocol, extended ? "+" : "",
               extended ? "BRU-" : "", name);
}
