// `map`: starts a new game on a map, and tells what runs when given no map.
#include <cstdio>
#include <cstring>

#include "core/cmd.h"
#include "core/console.h"
#include "core/host_state.h"
#include "host/host.h"
#include "server/hooks.h"
#include "server/level_spawn.h"
#include "server/server.h"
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
    if (server_hooks.LocalClientConnected()) server_hooks.DisconnectLocalClient();
    Host_ShutdownServer(false);
    svs.serverflags = 0;

    char name[64];
    MapName(Cmd_Arg(1), name);
    {
        ActiveKCVM active(&sv.kcvm);
        SV_SpawnServer(name);
    }
    // The local client's connection comes with the client.
}

}  // namespace

void Host_InitMapCommands() {
    Cmd_AddCommand("map", Host_Map_f);
}
