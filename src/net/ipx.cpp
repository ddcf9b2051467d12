/*
 * Implements the LAN driver functions for IPX on top of the platform's Sys_Ipx calls. Callers hold
 * handles, which are indexes into a small table that pairs each system socket with its outgoing
 * sequence number. Outgoing packets get that number as a 4-byte prefix, which WIPX_Read strips
 * again, so the datagram layer sees only its own bytes. WIPX_Init must succeed first: it clears
 * the table, opens the control socket and prepares the broadcast address.
 */
#include "net/ipx.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/command_line.h"
#include "core/console.h"
#include "core/errors.h"
#include "net/datagram.h"
#include "net/drivers.h"
#include "net/udp.h"
#include "platform/ipx.h"

bool ipx_started;

namespace {

constexpr int PREFIX = 4;

struct ipxhandle_t {
    syssocket_t socket = -1;  // -1 when the entry is free
    uint32_t sequence = 0;
};

// The index into this table is the syssocket_t that callers see, so it must pass through Handle
// before any Sys_Ipx call.
ipxhandle_t handles[IPX_HANDLES];
syssocket_t ipx_control = -1;
syssocket_t ipx_listen = -1;
netaddr_t ipx_broadcast;
uint8_t ipx_bind_address[4];
// One buffer serves both sending and receiving, so its contents last only until the next read or
// write on any handle.
uint8_t packet[PREFIX + NET_PACKETBUFFER];

const char* ErrorText() {
    return Sys_SocketErrorText(Sys_IpxLastError());
}

// Null for a handle that is out of range or free, as a detached connection's -1 is.
ipxhandle_t* Handle(syssocket_t handle) {
    if (handle < 0 || handle >= IPX_HANDLES || handles[handle].socket == -1) return nullptr;
    return &handles[handle];
}

bool IsBindError(int error) {
    return error == SOCKERR_ADDRINUSE || error == SOCKERR_ADDRNOTAVAIL || error == 10013;
}

// Turns two hex digits into a byte, or gives -1: "1f" is 1 * 16 + 15 = 31. A text that ends at the
// first digit is refused before the second is read.
int HexPair(const char* text) {
    if (!std::isxdigit(static_cast<unsigned char>(text[0])) || !std::isxdigit(static_cast<unsigned char>(text[1])))
        return -1;
    // Setting bit 0x20 folds upper case to lower, so 'F' and 'f' both give 15.
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10; };
    return digit(text[0]) * 16 + digit(text[1]);
}

int SendPacket(ipxhandle_t* entry, const uint8_t* data, int length, const netaddr_t* to) {
    if (length > NET_PACKETBUFFER) length = NET_PACKETBUFFER;
    // Lowest byte first: sequence 258 is stored as 2, 1, 0, 0. The number advances even when the
    // send then fails.
    for (int i = 0; i < PREFIX; ++i) packet[i] = static_cast<uint8_t>(entry->sequence >> (8 * i));
    entry->sequence++;
    if (length > 0) std::memcpy(packet + PREFIX, data, static_cast<size_t>(length));
    const int sent = Sys_IpxSend(entry->socket, packet, length + PREFIX, to);
    if (sent >= 0) return sent;
    // A full send queue is not an error; 0 tells the caller that nothing went out.
    if (Sys_IpxLastError() == SOCKERR_WOULDBLOCK) return 0;
    Con_Printf("WIPX_Write, sendto: %s\n", ErrorText());
    return -1;
}

}  // namespace

syssocket_t WIPX_Init() {
    if (COM_CheckParm("-noipx")) return -1;
    winsock_users++;
    // Must come before the first WIPX_OpenSocket, which looks for entries whose socket is -1.
    for (ipxhandle_t& entry : handles) entry = {};
    char name[256];
    if (Sys_Sockets()->HostName(name, sizeof name) == -1)
        Con_Printf("WIPX_Init: gethostname failed (%s)\n", Sys_SocketErrorText(Sys_Sockets()->LastError()));
    if (!NET_BindAddressOption(ipx_bind_address)) std::memset(ipx_bind_address, 0, 4);

    ipx_control = WIPX_OpenSocket(0);
    if (ipx_control == -1) {
        Con_Printf("WIPX_Init: Unable to open control socket, IPX disabled\n");
        // Takes back the count added above, since a refused driver gets no matching shutdown.
        winsock_users--;
        return -1;
    }
    ipx_broadcast = {};
    ipx_broadcast.family = NETADDR_IPX;
    std::memset(ipx_broadcast.node, 0xFF, 6);
    ipx_broadcast.port = static_cast<uint16_t>(net_port);

    netaddr_t own{};
    WIPX_GetSocketAddr(ipx_control, &own);
    std::snprintf(my_ipx_address, sizeof my_ipx_address, "%s", WIPX_AddrToString(&own, false));
    // The last colon begins the port, so "00000000:0123456789ab:5" keeps its first 21 characters.
    if (char* colon = std::strrchr(my_ipx_address, ':')) *colon = 0;
    Con_Printf("IPX Initialized\n");
    // Set only after the control socket is open: WIPX_OpenSocket treats bind errors as fatal once
    // this is true, whereas during start-up they merely disable IPX.
    ipx_started = true;
    return ipx_control;
}

void WIPX_Shutdown() {
    WIPX_Listen(false);
    WIPX_CloseSocket(ipx_control);
    ipx_control = -1;
    winsock_users--;
    ipx_started = false;
}

// May be called again with the same state: a second true returns the handle already open, a second
// false does nothing. Failing to open the listen socket ends the program.
syssocket_t WIPX_Listen(bool state) {
    if (state) {
        if (ipx_listen != -1) return ipx_listen;
        ipx_listen = WIPX_OpenSocket(net_port);
        if (ipx_listen == -1) Sys_Error("WIPX_Listen: Unable to open accept socket");
        return ipx_listen;
    }
    if (ipx_listen != -1) WIPX_CloseSocket(ipx_listen);
    ipx_listen = -1;
    return -1;
}

int WIPX_QueryAddresses(std::span<char[NET_NAMELEN]> addresses) {
    if (!ipx_started || addresses.empty()) return 0;
    std::snprintf(addresses[0], NET_NAMELEN, "%s", my_ipx_address);
    return 1;
}

// Takes the first free entry and returns its index, or -1 when the table is full or the system
// refuses. The sequence starts at 0 for each opened socket.
syssocket_t WIPX_OpenSocket(int port) {
    int handle = 0;
    while (handle < IPX_HANDLES && handles[handle].socket != -1) handle++;
    if (handle == IPX_HANDLES) {
        Con_Printf("WIPX_OpenSocket: Out of free IPX handles.\n");
        return -1;
    }
    const syssocket_t socket = Sys_IpxOpen(ipx_bind_address, port);
    if (socket == -1) {
        if (ipx_started && IsBindError(Sys_IpxLastError())) Sys_Error("IPX bind failed (%s)", ErrorText());
        Con_Printf("WIPX_OpenSocket: %s\n", ErrorText());
        return -1;
    }
    handles[handle] = {socket, 0};
    return handle;
}

int WIPX_CloseSocket(syssocket_t handle) {
    ipxhandle_t* entry = Handle(handle);
    // Closing a free or invalid handle counts as success, so a socket that never opened needs no
    // special case.
    if (!entry) return 0;
    const int result = Sys_IpxClose(entry->socket);
    *entry = {};
    return result;
}

syssocket_t WIPX_CheckNewConnections() {
    ipxhandle_t* entry = Handle(ipx_listen);
    if (!entry) return -1;
    // A zero timeout only looks, without blocking, and the waiting packet stays queued for
    // WIPX_Read.
    return Sys_IpxWait(entry->socket, 0) == 1 ? ipx_listen : -1;
}

// Returns the payload size without the prefix. Failures also give 0, so to the caller they look
// like no data; unexpected ones are printed.
int WIPX_Read(syssocket_t handle, uint8_t* buffer, int capacity, netaddr_t* from) {
    ipxhandle_t* entry = Handle(handle);
    if (!entry || capacity < 0) return 0;
    // Never more than the packet buffer holds, whatever the caller offers.
    const int room = capacity + PREFIX < static_cast<int>(sizeof packet) ? capacity + PREFIX : sizeof packet;
    const int got = Sys_IpxReceive(entry->socket, packet, room, from);
    if (got < 0) {
        const int error = Sys_IpxLastError();
        if (error != SOCKERR_WOULDBLOCK && error != SOCKERR_CONNREFUSED)
            Con_Printf("WIPX_Read, recvfrom: %s\n", ErrorText());
        return 0;
    }
    // Too short to hold the prefix, so there is no payload to hand on.
    if (got < PREFIX) return 0;
    const int length = got - PREFIX;
    if (length > 0) std::memcpy(buffer, packet + PREFIX, static_cast<size_t>(length));
    return length;
}

int WIPX_Write(syssocket_t handle, const uint8_t* data, int length, const netaddr_t* to) {
    ipxhandle_t* entry = Handle(handle);
    if (!entry) return -1;
    return SendPacket(entry, data, length, to);
}

int WIPX_Broadcast(syssocket_t handle, const uint8_t* data, int length) {
    return WIPX_Write(handle, data, length, &ipx_broadcast);
}

const char* WIPX_AddrToString(const netaddr_t* address, bool masked) {
    // Each call overwrites the last result, so copy it before calling again. The longest text is 8
    // + 1 + 12 + 1 + 5 = 27 characters.
    static char buffer[32];
    const uint8_t* n = address->network;
    const uint8_t* node = address->node;
    if (masked)
        std::snprintf(buffer, sizeof buffer, "%02x%02x%02x%02x:????????????:%u", n[0], n[1], n[2], n[3],
                      static_cast<unsigned>(address->port));
    else
        std::snprintf(buffer, sizeof buffer, "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x:%u", n[0], n[1], n[2], n[3],
                      node[0], node[1], node[2], node[3], node[4], node[5], static_cast<unsigned>(address->port));
    return buffer;
}

// Expects fixed columns: 8 network digits, a separator, 12 node digits from column 9, then
// optionally a separator and the port from column 22. On -1 the address may be partly filled.
int WIPX_StringToAddr(const char* text, netaddr_t* address) {
    *address = {};
    address->family = NETADDR_IPX;
    if (std::strlen(text) < 21) return -1;
    for (int i = 0; i < 4; ++i) {
        const int value = HexPair(text + 2 * i);
        if (value < 0) return -1;
        address->network[i] = static_cast<uint8_t>(value);
    }
    for (int i = 0; i < 6; ++i) {
        const int value = HexPair(text + 9 + 2 * i);
        if (value < 0) return -1;
        address->node[i] = static_cast<uint8_t>(value);
    }
    // A text that ends at the separator has no socket number; the host port stands in.
    const char* number = text[21] ? text + 22 : "";
    address->port = static_cast<uint16_t>(number[0] ? COM_ParseInt(number) : net_port);
    return 0;
}

int WIPX_GetSocketAddr(syssocket_t handle, netaddr_t* address) {
    *address = {};
    ipxhandle_t* entry = Handle(handle);
    if (!entry || Sys_IpxOwnAddress(entry->socket, address) == -1) Con_Printf("WIPX, getsockname: %s\n", ErrorText());
    // Failure is only printed; the caller gets 0 and must expect the cleared address.
    return 0;
}

int WIPX_GetNameFromAddr(const netaddr_t* address, char* name) {
    std::snprintf(name, NET_NAMELEN, "%s", WIPX_AddrToString(address, false));
    return 0;
}

// Tells the forms apart by length alone: 12 is a node, 21 a network and node, and 22 to 27 adds a
// separator and up to five port digits. Other lengths give -1, so that a connect goes on to the
// next LAN driver.
int WIPX_GetAddrFromName(const char* text, netaddr_t* address) {
    const size_t length = std::strlen(text);
    char full[64];
    if (length == 12)
        std::snprintf(full, sizeof full, "00000000:%s:%u", text, static_cast<unsigned>(net_port));
    else if (length == 21)
        std::snprintf(full, sizeof full, "%s:%u", text, static_cast<unsigned>(net_port));
    else if (length >= 22 && length <= 27)
        std::snprintf(full, sizeof full, "%s", text);
    else
        return -1;
    return WIPX_StringToAddr(full, address);
}

int WIPX_AddrCompare(const netaddr_t* a, const netaddr_t* b) {
    if (a->family != b->family) return -1;
    // A network whose first byte is 0 counts as unspecified. An address typed as 12 digits gets
    // network 00000000, and would otherwise never match a reply that names its real network.
    if (a->network[0] && b->network[0] && std::memcmp(a->network, b->network, 4) != 0) return -1;
    if (std::memcmp(a->node, b->node, 6) != 0) return -1;
    return a->port == b->port ? 0 : 1;
}

int WIPX_GetSocketPort(const netaddr_t* address) {
    return address->port;
}

int WIPX_SetSocketPort(netaddr_t* address, int port) {
    // Only the low 16 bits are kept, so 70000 becomes 4464.
    address->port = static_cast<uint16_t>(port);
    return 0;
}

// Gives 1 only when data is waiting; an invalid handle gives 0 at once, without the delay.
int WIPX_Wait(syssocket_t handle, int milliseconds) {
    ipxhandle_t* entry = Handle(handle);
    return entry ? Sys_IpxWait(entry->socket, milliseconds) == 1 : 0;
}
