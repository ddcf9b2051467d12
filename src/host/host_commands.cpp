#include "core/cmd.h"
#include "core/errors.h"
#include "host/host.h"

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
}
