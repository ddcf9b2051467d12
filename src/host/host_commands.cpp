#include "core/cmd.h"
#include "core/errors.h"
#include "host/host.h"
#include "server/signon_commands.h"

namespace {

// The keys always reach the console while there is no client, so `quit` never waits for the menus' prompt.
void Host_Quit_f() {
    Sys_Quit();
}

}  // namespace

void Host_InitCommands() {
    Cmd_AddCommand("quit", Host_Quit_f);
    Host_InitMapCommands();
    Host_InitSaveCommands();
    Cmd_AddCommand("spawn", Host_Spawn_f, CMDSRC_CLIENT);
    Cmd_AddCommand("begin", Host_Begin_f, CMDSRC_CLIENT);
    Cmd_AddCommand("prespawn", Host_PreSpawn_f, CMDSRC_CLIENT);
    Cmd_AddCommand("kick", Host_Kick_f, CMDSRC_CLIENT);
    Cmd_AddCommand("give", Host_Give_f, CMDSRC_CLIENT);
}
