/*
 * Carries IPX traffic over UDP by translating addresses and passing each operation to the current
 * socket layer. The handle given to callers is that of the main UDP socket, and a fixed table ties
 * it to its bound address and an optional broadcast listener. Sending uses the main socket, while
 * receiving and waiting also consult the listener. The layer keeps an error number of its own,
 * apart from that of the socket layer.
 */
#include "platform/ipx.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// XOR undoes itself, so the same constant converts both ways: 26000 becomes 9616, and 9616 becomes
// 26000 again.
constexpr uint16_t PORT_SWAP = 0x4000;
constexpr int MAX_SOCKETS = 32;

int ipx_error = 0;

// Each open socket and the broadcast listener beside it (-1 when it has none).
struct ipxsocket_t {
    syssocket_t main = -1;
    syssocket_t listener = -1;
    uint8_t bind_ip[4] = {};
};
// An entry is free when its `main` is -1.
std::array<ipxsocket_t, MAX_SOCKETS> open_sockets;

// Fetched anew at each use, so a layer set by Sys_SetSockets takes effect at once.
const socketlayer_t& Sockets() {
    return *Sys_Sockets();
}

int Fail(int error) {
    ipx_error = error;
    return -1;
}

// Must directly follow the failed call, since another socket operation could replace the number.
int FailFromSockets() {
    return Fail(Sockets().LastError());
}

bool Enabled() {
    const char* value = std::getenv("HALVERN_IPX");
    return value && std::strcmp(value, "1") == 0;
}

ipxsocket_t* Find(syssocket_t socket) {
    for (ipxsocket_t& entry : open_sockets) {
        // Free entries hold -1 too, so without the second test a search for -1 would return an
        // unused entry.
        if (entry.main == socket && socket != -1) return &entry;
    }
    return nullptr;
}

bool IsAny(const uint8_t ip[4]) {
    return ip[0] == 0 && ip[1] == 0 && ip[2] == 0 && ip[3] == 0;
}

void ToIpx(const netaddr_t& udp, netaddr_t* out) {
    *out = {};
    out->family = NETADDR_IPX;
    std::memcpy(out->node + 2, udp.ip, 4);
    out->port = static_cast<uint16_t>(udp.port ^ PORT_SWAP);
}

void OwnIp(const ipxsocket_t& entry, uint8_t ip[4]) {
    if (!IsAny(entry.bind_ip)) {
        std::memcpy(ip, entry.bind_ip, 4);
        return;
    }
    char name[256];
    if (Sockets().HostName(name, sizeof name) == 0 && Sockets().ResolveName(name, ip) == 0 && ip[0] != 127) return;
    uint8_t found[1][4];
    if (Sockets().InterfaceAddresses(found, 1) == 1) {
        std::memcpy(ip, found[0], 4);
        return;
    }
    const uint8_t loopback[4] = {127, 0, 0, 1};
    std::memcpy(ip, loopback, 4);
}

}  // namespace

syssocket_t Sys_IpxOpen(const uint8_t bind_ip[4], int socket_number) {
    if (!Enabled()) return Fail(SOCKERR_AFNOSUPPORT);
    ipxsocket_t* entry = nullptr;
    for (ipxsocket_t& candidate : open_sockets) {
        if (candidate.main == -1) {
            entry = &candidate;
            break;
        }
    }
    if (!entry) return Fail(10024);
    if (socket_number != 0 && (socket_number ^ PORT_SWAP) < 1024) return Fail(10013);

    const int port = socket_number == 0 ? 0 : (socket_number ^ PORT_SWAP) & 0xFFFF;
    const syssocket_t main = Sockets().Open(bind_ip, port, false, nullptr);
    if (main == -1) return FailFromSockets();
    if (Sockets().EnableBroadcast(main) == -1) {
        // The number is saved first because Close may replace it.
        const int error = Sockets().LastError();
        Sockets().Close(main);
        return Fail(error);
    }
    entry->main = main;
    entry->listener = -1;
    std::memcpy(entry->bind_ip, bind_ip, 4);
    char device[64] = "";
    // With socket number 0 the system picks the port, so there is no agreed number on which to
    // hear broadcasts. A listener that fails to open leaves -1 here, and the main socket still
    // works without it.
    if (!IsAny(bind_ip) && socket_number != 0 && Sockets().InterfaceOf(bind_ip, device, sizeof device) == 0) {
        const uint8_t everyone[4] = {255, 255, 255, 255};
        entry->listener = Sockets().Open(everyone, port, true, device);
    }
    return main;
}

int Sys_IpxClose(syssocket_t socket) {
    ipxsocket_t* entry = Find(socket);
    if (!entry) return Fail(10038);
    if (entry->listener != -1) Sockets().Close(entry->listener);
    // The entry is freed even when this fails, so the handle is unknown to the layer afterwards.
    const int result = Sockets().Close(entry->main);
    *entry = {};
    return result == -1 ? FailFromSockets() : 0;
}

int Sys_IpxSend(syssocket_t socket, const uint8_t* data, int length, const netaddr_t* to) {
    if (!Find(socket)) return Fail(10038);
    if (to->family != NETADDR_IPX) return Fail(SOCKERR_AFNOSUPPORT);
    static const uint8_t everyone[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t zero[4] = {0, 0, 0, 0};
    netaddr_t udp{};
    udp.family = NETADDR_INET;
    udp.port = static_cast<uint16_t>(to->port ^ PORT_SWAP);
    if (std::memcmp(to->network, zero, 4) != 0) return Fail(SOCKERR_NETUNREACH);
    if (std::memcmp(to->node, everyone, 6) == 0) {
        std::memset(udp.ip, 255, 4);
    } else if (to->node[0] == 0 && to->node[1] == 0) {
        std::memcpy(udp.ip, to->node + 2, 4);
    } else {
        return Fail(SOCKERR_NETUNREACH);
    }
    const int sent = Sockets().SendTo(socket, data, length, &udp);
    return sent == -1 ? FailFromSockets() : sent;
}

int Sys_IpxReceive(syssocket_t socket, uint8_t* buffer, int capacity, netaddr_t* from) {
    const ipxsocket_t* entry = Find(socket);
    if (!entry) return Fail(10038);
    netaddr_t udp{};
    int got = Sockets().ReceiveFrom(entry->main, buffer, capacity, &udp, false);
    // The listener is read when the main socket has nothing waiting; any other error is returned
    // without trying it.
    if (got == -1 && Sockets().LastError() == SOCKERR_WOULDBLOCK && entry->listener != -1)
        got = Sockets().ReceiveFrom(entry->listener, buffer, capacity, &udp, false);
    if (got == -1) return FailFromSockets();
    if (from) ToIpx(udp, from);
    return got;
}

int Sys_IpxOwnAddress(syssocket_t socket, netaddr_t* out) {
    const ipxsocket_t* entry = Find(socket);
    if (!entry) return Fail(10038);
    netaddr_t udp{};
    if (Sockets().LocalAddress(socket, &udp) == -1) return FailFromSockets();
    OwnIp(*entry, udp.ip);
    ToIpx(udp, out);
    return 0;
}

int Sys_IpxWait(syssocket_t socket, int milliseconds) {
    const ipxsocket_t* entry = Find(socket);
    if (!entry) return Fail(10038);
    // Asked with no waiting time, so a broadcast already there is reported before the main socket
    // may block.
    if (entry->listener != -1 && Sockets().WaitReadable(entry->listener, 0) == 1) return 1;
    return Sockets().WaitReadable(socket, milliseconds);
}

int Sys_IpxLastError() {
    return ipx_error;
}
