// What the network layer learns of the server: its slots, whether a level runs, and how a silent client goes.
#include "host/host.h"
#include "net/hooks.h"
#include "server/clients.h"
#include "server/connections.h"
#include "server/server.h"

namespace {

int ClientSlotLimit() {
    return svs.maxclientslimit;
}
int MaxPlayers() {
    return svs.maxclients;
}
bool ServerActive() {
    return sv.active != 0;
}
const char* MapName() {
    return sv.name;
}

void DropClient(ksocket_t* sock) {
    svclient_t* const saved = current_client;
    for (int i = 0; i < svs.maxclientslimit; ++i) {
        if (!svs.clients[i].active || svs.clients[i].connection != sock) continue;
        current_client = &svs.clients[i];
        SV_RemoveClient(false);
        break;
    }
    current_client = saved;
}

}  // namespace

void Host_LinkNetworkToServer() {
    net_hooks.ClientSlotLimit = ClientSlotLimit;
    net_hooks.MaxPlayers = MaxPlayers;
    net_hooks.ServerActive = ServerActive;
    net_hooks.MapName = MapName;
    net_hooks.DropClient = DropClient;
    net_hooks.ControlPacket = SV_HandleControlPacket;
}
