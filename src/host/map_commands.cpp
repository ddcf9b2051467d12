// `map`: starts a new game on a map, and tells what runs when given no map.
#include <cstdio>
#include <cstring>
#include <string>

#include "client/connection.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/name_lists.h"
#include "core/numbers.h"
#include "core/random.h"
#include "core/strings.h"
#include "host/host.h"
#include "server/clients.h"
#include "server/hooks.h"
#include "server/level_spawn.h"
#include "server/server.h"
#include "ui/screen.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"

namespace {

void ReportCurrentMap() {
    if (host_dedicated) {
        if (sv.active)
            Con_Printf("Current map: %s\n", sv.name);
        else
            Con_Printf("Server not active\n");
        return;
    }
    if (CL_PrintCurrentMap()) return;
    Con_Printf("map <levelname>: start a new server\n");
}

// The argument cut to 63 characters, without a ".bsp" whose first occurrence ends it.
void MapName(const char* argument, char (&name)[64]) {
    std::snprintf(name, sizeof name, "%s", argument);
    char* bsp = std::strstr(name, ".bsp");
    if (bsp && bsp[4] == 0) *bsp = 0;
}

void Host_Map_f() {
    if (Cmd_Argc() < 2) {
        ReportCurrentMap();
        return;
    }
    if (cmd_source != CMDSRC_LOCAL) return;
    CL_LeaveForNewMap();
    Host_ShutdownServer(false);
    if (!host_dedicated) Host_ClientAwaitNewMap();
    svs.serverflags = 0;

    char name[64];
    MapName(Cmd_Arg(1), name);
    {
        ActiveKCVM active(&sv.kcvm);
        SV_SpawnServer(name);
    }
    // A map that could not be spawned brings no signon to end the loading plaque that a menu may have shown.
    if (!sv.active) SCR_SetScreenEnabled(true);
    if (!sv.active || host_dedicated) return;
    CL_SetSpawnParms(2);
    Cmd_ExecuteString("connect local", CMDSRC_LOCAL);
}

// The map path that changelevel looks for, cut at 63 characters as the spawn cuts its own.
std::string LevelPath(const char* name) {
    constexpr size_t MAX_PATH_LENGTH = 63;
    const std::string full = std::string("maps/") + name + ".bsp";
    return full.substr(0, MAX_PATH_LENGTH);
}

void SaveChangeParms() {
    svs.serverflags = FloatToInt<int32_t>(pr_globals[GLOBAL_SERVERFLAGS].f);
    svclient_t* const saved = current_client;
    for (int i = 0; i < svs.maxclients; ++i) {
        current_client = &svs.clients[i];
        if (!current_client->active) continue;
        pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(current_client->edict);
        // A program without the function keeps the parameters as they are, as one without SetNewParms does.
        if (pr_globals[GLOBAL_SETCHANGEPARMS].i) PR_ExecuteProgram(pr_globals[GLOBAL_SETCHANGEPARMS].i);
        SV_SaveSpawnParms();
    }
    current_client = saved;
}

void Host_Changelevel_f() {
    if (Cmd_Argc() != 2) {
        Con_Printf("changelevel <levelname> : continue game on a new level\n");
        return;
    }
    if (!sv.active) {
        Con_Printf("Only the server may changelevel\n");
        return;
    }
    char name[64];
    std::snprintf(name, sizeof name, "%s", Cmd_Arg(1));
    const std::string path = LevelPath(name);
    unsigned int path_id;
    if (!COM_FileExists(path.c_str(), &path_id)) Host_Error("cannot find map %s", path.c_str());

    {
        ActiveKCVM active(&sv.kcvm);
        SaveChangeParms();
        SV_SpawnServer(name);
    }
    if (!sv.active) Host_Error("cannot run map %s", name);
}

void Host_Restart_f() {
    if (!sv.active || cmd_source != CMDSRC_LOCAL) return;
    char name[64];
    std::snprintf(name, sizeof name, "%s", sv.name);
    {
        ActiveKCVM active(&sv.kcvm);
        SV_SpawnServer(name);
    }
    if (!sv.active) Host_Error("cannot restart map %s", name);
}

// A name that would break out of its quotes on the command line is never queued.
bool QueueableMapName(const char* name) {
    return !std::strpbrk(name, "\"\n\r");
}

}  // namespace

void Host_Randmap_f() {
    if (cmd_source != CMDSRC_LOCAL) return;
    int count = 0;
    for (const filelist_t* level = extralevels; level; level = level->next)
        if (QueueableMapName(level->name)) ++count;
    if (!count) {
        Con_Printf("no maps\n");
        return;
    }
    int pick = COM_Rand() % count;
    for (const filelist_t* level = extralevels; level; level = level->next) {
        if (!QueueableMapName(level->name) || pick-- > 0) continue;
        Con_Printf("Starting map %s...\n", level->name);
        Cbuf_AddText(va("map \"%s\"\n", level->name));
        return;
    }
}

void Host_InitMapCommands() {
    Cmd_AddCommand("map", Host_Map_f);
    Cmd_AddCommand("restart", Host_Restart_f);
    Cmd_AddCommand("changelevel", Host_Changelevel_f);
}
