#include <cstdio>

#include "audio/music.h"
#include "audio/sound.h"
#include "client/history.h"
#include "client/input_events.h"
#include "client/window_modes.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/localization.h"
#include "host/host.h"
#include "models/model_table.h"
#include "net/net.h"
#include "world/setup.h"

namespace {
bool shutting_down = false;
}

void Host_Shutdown() {
    if (shutting_down) {
        std::fputs("recursive shutdown\n", stdout);
        return;
    }
    shutting_down = true;
    // Prints from here on must not draw.
    loading_plaque_shown = true;
    Host_WriteConfig();
    if (net_initialized) NET_Shutdown();
    if (!host_dedicated) {
        if (con_initialized) Key_WriteHistory();
        BGM_Shutdown();
        S_Shutdown();
        IN_Shutdown();
        // The models' textures and mesh buffers go while the device they live on is still there.
        Mod_EmptyTable();
        R_Shutdown();
        VID_Shutdown();
    }
    Con_CloseDebugLog();
    LOC_Shutdown();
}
