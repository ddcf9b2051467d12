#include <cstdio>

#include "core/console.h"
#include "core/localization.h"
#include "host/host.h"

namespace {
bool shutting_down = false;
}

void Host_Shutdown() {
    if (shutting_down) {
        std::fputs("recursive shutdown\n", stdout);
        return;
    }
    shutting_down = true;
    Host_WriteConfig();
    Con_CloseDebugLog();
    LOC_Shutdown();
}
