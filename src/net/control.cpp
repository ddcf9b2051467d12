/*
 * Builds and sends connection-control packets, and finds or creates the connections they concern.
 * A packet is begun, filled with the message writers, finished and then sent, in that order,
 * because the length in its head is known only at the end. Connections made here share the listen
 * socket and are told apart by their peer's address.
 */
#include "net/control.h"

#include <cstdio>
#include <cstring>

#include "core/byte_order.h"
#include "core/message.h"
#include "net/datagram.h"
#include "net/drivers.h"

void Control_Begin(sizebuf_t* packet, uint8_t kind) {
    SZ_Clear(packet);
    MSG_WriteLong(packet, 0);
    MSG_WriteByte(packet, kind);
}

void Control_Finish(sizebuf_t* packet) {
    // Uses the current size, so it must follow the last write. A head, a kind byte and one more
    // byte make 6 bytes, and the word becomes 0x80000006.
    const int32_t word =
        BigLong(static_cast<int32_t>(PKT_CONTROL | (static_cast<uint32_t>(packet->cursize) & NETFLAG_LENGTH_MASK)));
    std::memcpy(packet->data, &word, 4);
}

int Datagram_QueryAddresses(std::span<char[NET_NAMELEN]> addresses) {
    int count = 0;
    for (int i = 0; i < LAN_DRIVER_COUNT && static_cast<size_t>(count) < addresses.size(); ++i) {
        landriver_t& lan = lan_driver_table[i];
        if (!lan.initialized) continue;
        dgram_current_lan = i;
        // Each driver is given only the slots left over, so its addresses follow those of earlier
        // drivers.
        count += lan.QueryAddresses(addresses.subspan(static_cast<size_t>(count)));
    }
    return count;
}

ksocket_t* Datagram_FindConnection(int landriver, const netaddr_t* from) {
    const landriver_t& lan = lan_driver_table[landriver];
    for (ksocket_t* sock = net_active_list; sock; sock = sock->next) {
        if (sock->netDriver != dgram_driver_index || sock->disconnected) continue;
        if (lan.AddrCompare(from, &sock->address) == 0) return sock;
    }
    return nullptr;
}

ksocket_t* Datagram_NewServerConnection(int landriver, syssocket_t listen, const netaddr_t* from, bool angle_hack) {
    net_current_driver = dgram_driver_index;
    ksocket_t* sock = NET_NewKSocket();
    if (!sock) return nullptr;
    const landriver_t& lan = lan_driver_table[landriver];
    sock->virtualConnection = true;
    // The handle is shared with the other server-side connections of this LAN driver, which is why
    // Datagram_Close does not close it for a virtual connection.
    sock->socket = listen;
    sock->angleHack = angle_hack;
    sock->lanDriver = landriver;
    sock->address = *from;
    // Two forms of the address are kept as text; `net_stats` accepts either one to pick a
    // connection.
    std::snprintf(sock->addressText, sizeof sock->addressText, "%s", lan.AddrToString(from, false));
    std::snprintf(sock->maskedAddressText, sizeof sock->maskedAddressText, "%s", lan.AddrToString(from, true));
    return sock;
}

void Datagram_SendControl(int landriver, syssocket_t socket, const netaddr_t* to, const sizebuf_t* packet) {
    lan_driver_table[landriver].Write(socket, packet->data, packet->cursize, to);
}
