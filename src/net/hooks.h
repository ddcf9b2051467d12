// What the network layer needs from the server above it. host/ fills these in at start-up; the defaults stand for
// "no server": no level running, four slots, nobody to drop and no control packets answered.
#pragma once

#include <cstdint>

#include "platform/sockets.h"

struct ksocket_t;

struct nethooks_t {
    // The number of client slots the program was started with; the pool holds this many records (plus one for a
    // local client).
    int (*ClientSlotLimit)();
    // The current player limit (`maxplayers`); new connections are refused while that many slots are taken.
    int (*MaxPlayers)();
    // Whether a level is running, and its map name.
    bool (*ServerActive)();
    const char* (*MapName)();
    // Drops the client slot that owns the connection (a silent client); the crash flag is clear.
    void (*DropClient)(ksocket_t* sock);
    // A control or text packet arrived on a listen socket of LAN driver `landriver`: the server's half of
    // connection control answers it through that socket.
    void (*ControlPacket)(int landriver, syssocket_t listen, const netaddr_t* from, const uint8_t* data, int length);
};

extern nethooks_t net_hooks;
