// Datagram sockets for the network's LAN drivers, behind one table of operations that tests replace (as they do
// the clock), so that loss, duplicates and reordering can be injected without touching a real network.
//
// Addresses are the engine's own 64-byte record, converted to the system's form only at the socket call. Errors
// are reported with the numbers of the original socket interface (10035 "would block", ...), so that every error
// text of the drivers stays as it is; Sys_SocketErrorText turns a number into its text.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint16_t {
    NETADDR_NONE = 0,
    NETADDR_INET = 2,  // IPv4
    NETADDR_IPX = 6,
};

// One peer's address. IPv4 uses `ip` and `port`; IPX uses `network`, `node` and `port` (its socket number).
struct netaddr_t {
    uint16_t family;
    uint16_t port;  // host order
    uint8_t ip[4];  // in written order: 127.0.0.1 is {127, 0, 0, 1}
    uint8_t network[4];
    uint8_t node[6];
    uint8_t reserved[46];
};
static_assert(sizeof(netaddr_t) == 64);

using syssocket_t = int64_t;  // -1 is no socket; 0 is a valid descriptor

// Error numbers of the original socket interface that the drivers test for.
enum : int {
    SOCKERR_INTERRUPTED = 10004,
    SOCKERR_WOULDBLOCK = 10035,
    SOCKERR_MSGSIZE = 10040,
    SOCKERR_AFNOSUPPORT = 10047,
    SOCKERR_ADDRINUSE = 10048,
    SOCKERR_ADDRNOTAVAIL = 10049,
    SOCKERR_NETUNREACH = 10051,
    SOCKERR_CONNRESET = 10054,
    SOCKERR_CONNREFUSED = 10061,
    SOCKERR_HOSTNOTFOUND = 11001,
};

// Every operation that can fail returns -1 and leaves its error number for LastError.
struct socketlayer_t {
    // A non-blocking, close-on-exec UDP socket bound to `ip` and `port` (0: any free port). `reuse` shares the port
    // with other sockets and `device` (when not empty) binds it to that interface: the receive-only broadcast
    // listener needs both; game sockets take neither, so that a busy port fails.
    syssocket_t (*Open)(const uint8_t ip[4], int port, bool reuse, const char* device);
    int (*Close)(syssocket_t socket);
    // Bytes sent.
    int (*SendTo)(syssocket_t socket, const uint8_t* data, int length, const netaddr_t* to);
    // Bytes read; -1 with SOCKERR_WOULDBLOCK when nothing is waiting. A datagram longer than `capacity` is
    // discarded whole and the next one read. `peek` leaves the datagram waiting.
    int (*ReceiveFrom)(syssocket_t socket, uint8_t* buffer, int capacity, netaddr_t* from, bool peek);
    // Blocks until a datagram waits or `milliseconds` pass; 1 when one waits, 0 when the time ran out.
    int (*WaitReadable)(syssocket_t socket, int milliseconds);
    int (*EnableBroadcast)(syssocket_t socket);
    // The address the socket is bound to.
    int (*LocalAddress)(syssocket_t socket, netaddr_t* out);
    int (*HostName)(char* out, size_t size);
    // The first IPv4 address of a host name.
    int (*ResolveName)(const char* name, uint8_t ip[4]);
    // The name of an IPv4 address; -1 when it has none.
    int (*ReverseName)(const netaddr_t* address, char* out, size_t size);
    // The IPv4 addresses of interfaces that are up and not loopback, at most `max`; the count.
    int (*InterfaceAddresses)(uint8_t (*out)[4], int max);
    // The name of the interface that holds this address, for binding a broadcast listener to it; -1 if none.
    int (*InterfaceOf)(const uint8_t ip[4], char* out, size_t size);
    int (*LastError)();
};

// The socket layer in use. Null puts the system's back.
const socketlayer_t* Sys_Sockets();
void Sys_SetSockets(const socketlayer_t* layer);

// Reads an IPv4 address in the system's dotted forms; false when the text is not one.
bool Sys_ParseIPv4(const char* text, uint8_t ip[4]);

// The text of an error number of LastError; numbers without a text give "Unknown WSAE error (%d)".
const char* Sys_SocketErrorText(int code);
