// Connection-control packets: the connectionless requests and replies that come before a datagram connection
// exists. Their head is one big-endian word, PKT_CONTROL with the packet's length, then a kind byte; the fields
// after it use the little-endian message encodings.
#pragma once

#include <cstdint>

#include "platform/sockets.h"

struct ksocket_t;
struct sizebuf_t;

enum : uint8_t {
    CTRL_CONNECT = 0x01,
    CTRL_SERVERINFO = 0x02,
    CTRL_PLAYERINFO = 0x03,
    CTRL_RULEINFO = 0x04,
    CTRL_RCON = 0x05,
    CTRL_ACCEPT = 0x81,
    CTRL_REJECT = 0x82,
    CTRL_SERVERINFO_REPLY = 0x83,
    CTRL_PLAYERINFO_REPLY = 0x84,
    CTRL_RULEINFO_REPLY = 0x85,
    CTRL_RCON_REPLY = 0x86,
};

constexpr const char* NET_GAMENAME = "KORVA";
constexpr int NET_PROTOCOL_VERSION = 3;

// Empties the buffer and writes a head with room for the length, then the kind.
void Control_Begin(sizebuf_t* packet, uint8_t kind);
// Writes the length into the head.
void Control_Finish(sizebuf_t* packet);

// For the server's answers to control packets:
// the active datagram connection whose address is `from` (the same host and port), or null;
ksocket_t* Datagram_FindConnection(int landriver, const netaddr_t* from);
// a new server-side connection for `from` on the shared listen socket, or null when the pool or the server is
// full;
ksocket_t* Datagram_NewServerConnection(int landriver, syssocket_t listen, const netaddr_t* from, bool angle_hack);
// sends a finished control packet through a socket of that LAN driver.
void Datagram_SendControl(int landriver, syssocket_t socket, const netaddr_t* to, const sizebuf_t* packet);
