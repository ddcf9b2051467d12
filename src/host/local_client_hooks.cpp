// What the server learns of the local client: its sign-on stage, where its keys go, and what it negotiated.
#include "client/key_events.h"
#include "core/console.h"
#include "core/host_state.h"
#include "host/host.h"
#include "scene/client_state.h"
#include "server/hooks.h"

namespace {

int LocalClientSignon() {
    return cls.signon;
}

bool LocalKeysInGame() {
    return key_dest == KEYDEST_GAME;
}

void ReportLocalProtocols() {
    if (host_dedicated || cls.state != CONNSTATE_CONNECTED) {
        Con_Printf("Not connected\n");
        return;
    }
    Con_Printf("Current Protocols:\n");
    // The two bits are tested separately, so a value of 0x28 prints both lines.
    if (cl.extensions2 & 0x08) Con_Printf("  Replacement Entity Deltas\n");
    if (cl.extensions2 & 0x20) Con_Printf("  Replacement Stats ('predinfo')\n");
    switch (cl.protocol) {
        case 15: Con_Printf("  vanilla(15)\n"); break;
        case 666: Con_Printf("  ombrkorva(666)\n"); break;
        case 999: Con_Printf("  tvk(999)\n"); break;
        default: Con_Printf("  unknown protocol(%i)\n", cl.protocol); break;
    }
}

}  // namespace

// Lets the server ask about the local client through function pointers. Host_Init calls this
// before SV_Init and on a dedicated server too, which is why ReportLocalProtocols tests
// host_dedicated before it looks at the connection state.
void Host_LinkServerToLocalClient() {
    server_hooks.LocalClientSignon = LocalClientSignon;
    server_hooks.LocalKeysInGame = LocalKeysInGame;
    server_hooks.ReportLocalProtocols = ReportLocalProtocols;
}
