// The server's answers to connectionless packets: connection requests, server, player and rule queries, the
// remote console and the text queries, on a level with two slots. The first byte makes the server public or not;
// the rest arrives as one packet on the listen socket. Connections it makes are dropped again afterwards.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/cvar.h"
#include "core/errors.h"
#include "fake_host_sockets.h"
#include "fuzz_support.h"
#include "net/datagram.h"
#include "net/drivers.h"
#include "net/net.h"
#include "platform/sockets.h"
#include "server/clients.h"
#include "server/connections.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/kcvm.h"

namespace {

// Moves only between inputs, so time stands still while one packet is handled.
double now = 100.0;
double Clock() {
    return now;
}
syssocket_t next_socket = 0;
syssocket_t Open(const uint8_t*, int, bool, const char*) {
    return next_socket++;
}
int Close(syssocket_t) {
    return 0;
}
// Nothing ever arrives through the socket layer, since the packet is handed straight to the
// handler below.
int ReceiveFrom(syssocket_t, uint8_t*, int, netaddr_t*, bool) {
    return -1;
}
int WaitReadable(syssocket_t, int) {
    return 0;
}
int LocalAddress(syssocket_t, netaddr_t* out) {
    *out = {NETADDR_INET, 26000, {127, 0, 0, 1}};
    return 0;
}

std::unique_ptr<svclient_t[]> slots;

void StartNetwork() {
    fake_host_sockets::StartListenNetwork(Clock, {.Open = Open,
                                                  .Close = Close,
                                                  .ReceiveFrom = ReceiveFrom,
                                                  .WaitReadable = WaitReadable,
                                                  .LocalAddress = LocalAddress});
    SV_InitConnections();
}

// Sets up a running level without a map. Three edicts are in use, the world and one for each of
// the two playable slots, out of 16 allocated. The client array has four entries to match
// maxclientslimit, which is the bound DropEveryone walks to.
void StartLevel() {
    Fuzz_WriteProgram("ux1/progs.dat", "func void SetNewParms() { parm1 = 1; }\n");
    PR_SwitchKCVM(&sv.kcvm);
    PR_LoadProgs("progs.dat", true, KCVM_SERVER, {});
    PR_AllocEdicts(&sv.kcvm, 16);
    sv.kcvm.num_edicts = 3;
    sv.active = 1;
    std::snprintf(sv.name, sizeof sv.name, "fuzz");
    sv.protocol = 999;
    sv.protocolflags = 0x12;
    slots = std::make_unique<svclient_t[]>(4);
    svs.clients = slots.get();
    svs.maxclients = 2;
    svs.maxclientslimit = 4;
    Cvar_Set("rcon_password", "secret");
}

void DropEveryone() {
    for (int i = 0; i < svs.maxclientslimit; ++i) {
        if (!svs.clients[i].active) continue;
        // SV_RemoveClient takes no client argument and works on current_client, so this must be
        // set first.
        current_client = &svs.clients[i];
        SV_RemoveClient(true);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The order matters: memory and cvars first, then the network, whose start fills in the listen
    // socket used below.
    static const bool ready = (Fuzz_Start(), StartNetwork(), StartLevel(), true);
    (void)ready;
    if (size < 1) return 0;
    Cvar_Set("sv_public", data[0] & 1 ? "1" : "0");
    // The first byte also drives time and the sender's port. With 0x35 the server is public, the
    // clock moves 0.5 + 26 = 26.5 seconds and the port is 27000 + 3 = 27003. The step is at least
    // 0.5 seconds, so the clock never stalls between inputs.
    now += 0.5 + (data[0] >> 1);
    const netaddr_t from = {NETADDR_INET, static_cast<uint16_t>(27000 + (data[0] >> 4)), {127, 0, 0, 2}};
    std::vector<uint8_t> packet(data + 1, data + size);
    try {
        SV_HandleControlPacket(LANDRIVER_UDP, lan_driver_table[LANDRIVER_UDP].listenSocket, &from, packet.data(),
                               static_cast<int>(packet.size()));
    } catch (const HostError&) {
    }
    // Runs after a host error too. With the top bit clear, connected clients stay, and later
    // inputs meet a server that is partly or wholly occupied.
    if (data[0] & 0x80) DropEveryone();
    return 0;
}
