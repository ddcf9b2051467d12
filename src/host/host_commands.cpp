/*
 * Registers the host's console commands by calling each group's own set-up function in turn.
 */
#include "host/host.h"

void Host_InitCommands() {
    Host_InitInfoCommands();
    Host_InitMapCommands();
    Host_InitSaveCommands();
    Host_InitDemoCommands();
}
