// Every reader of datagrams: the server's receive pass, a client connection, a search of the local network and of
// a master server, the `test` and `test2` replies and the client's connect handshake each take the input as one
// arriving packet. None may read or write outside it, whatever the bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "core/message.h"
#include "fake_host_sockets.h"
#include "fuzz_support.h"
#include "net/datagram.h"
#include "net/drivers.h"
#include "net/net.h"
#include "net/udp.h"
#include "platform/sockets.h"

namespace {

// A socket layer in which every socket holds at most the one packet that the fuzzer gives it. A socket opened
// while `arriving` holds a packet finds it waiting; closed sockets are opened again.
std::vector<std::vector<uint8_t>> pending;
std::vector<syssocket_t> closed;
std::vector<uint8_t> arriving;
double now = 100.0;

double Clock() {
    return now;
}

syssocket_t Open(const uint8_t*, int, bool, const char*) {
    syssocket_t socket;
    if (closed.empty()) {
        pending.emplace_back();
        socket = static_cast<syssocket_t>(pending.size() - 1);
    } else {
        socket = closed.back();
        closed.pop_back();
    }
    pending[static_cast<size_t>(socket)] = std::move(arriving);
    arriving.clear();
    return socket;
}
int Close(syssocket_t socket) {
    pending[static_cast<size_t>(socket)].clear();
    closed.push_back(socket);
    return 0;
}
int ReceiveFrom(syssocket_t socket, uint8_t* buffer, int capacity, netaddr_t* from, bool) {
    std::vector<uint8_t>& packet = pending[static_cast<size_t>(socket)];
    if (packet.empty() || static_cast<int>(packet.size()) > capacity) {
        packet.clear();
        return -1;
    }
    const int size = static_cast<int>(packet.size());
    std::memcpy(buffer, packet.data(), packet.size());
    packet.clear();
    if (from) *from = {NETADDR_INET, 26000, {127, 0, 0, 2}};
    return size;
}
int WaitReadable(syssocket_t, int milliseconds) {
    now += milliseconds / 1000.0;
    return 0;
}
int LocalAddress(syssocket_t, netaddr_t* out) {
    *out = {NETADDR_INET, 40000, {127, 0, 0, 1}};
    return 0;
}

ksocket_t* client;

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    Fuzz_Start();
    fake_host_sockets::StartListenNetwork(Clock, {.Open = Open,
                                                  .Close = Close,
                                                  .ReceiveFrom = ReceiveFrom,
                                                  .WaitReadable = WaitReadable,
                                                  .LocalAddress = LocalAddress});
    // The connection buffers come from the heap; giving them back at exit keeps the leak check meaningful.
    std::atexit(NET_Shutdown);

    Cvar_Set("net_master1", "127.0.0.2:26000");
    net_current_driver = NETDRIVER_DATAGRAM;
    client = NET_NewKSocket();
    client->lanDriver = LANDRIVER_UDP;
    client->socket = WINS_OpenSocket(0);
    client->address = {NETADDR_INET, 26000, {127, 0, 0, 2}};
    ksocket_t* server = NET_NewKSocket();
    server->lanDriver = LANDRIVER_UDP;
    server->virtualConnection = true;
    server->socket = lan_driver_table[LANDRIVER_UDP].listenSocket;
    server->address = {NETADDR_INET, 26000, {127, 0, 0, 2}};
}

void Deliver(syssocket_t socket, const uint8_t* data, size_t size) {
    pending[static_cast<size_t>(socket)].assign(data, data + size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    if (size < 1) return 0;
    const uint8_t target = data[0] % 6;
    data++, size--;
    now += 0.2;
    switch (target) {
        case 0:
            Deliver(lan_driver_table[LANDRIVER_UDP].listenSocket, data, size);
            while (NET_GetAnyMessage()) {
            }
            break;
        case 1:
            Deliver(client->socket, data, size);
            Datagram_GetMessage(client);
            break;
        case 2:
            Deliver(lan_driver_table[LANDRIVER_UDP].controlSocket, data, size);
            Datagram_SearchForHosts(false);
            net_host_cache_count = 0;
            break;
        case 3:
            Cbuf_AddText("test 127.0.0.2\ntest2 127.0.0.2\n");
            Cbuf_Execute();
            for (syssocket_t socket = 0; socket < static_cast<syssocket_t>(pending.size()); ++socket)
                Deliver(socket, data, size);
            now += 0.1;
            NET_Poll();
            break;
        case 4: {
            arriving.assign(data, data + size);
            char reason[64] = "";
            if (ksocket_t* connection = Datagram_Connect("127.0.0.2", reason)) {
                Datagram_Close(connection);
                NET_FreeKSocket(connection);
            }
            break;
        }
        case 5:
            // A fresh search, which asks the master before it reads the reply.
            ++slist_generation;
            slist_scope = 2;
            Deliver(lan_driver_table[LANDRIVER_UDP].controlSocket, data, size);
            Datagram_SearchForHosts(true);
            slist_scope = 0;
            net_host_cache_count = 0;
            break;
    }
    return 0;
}
