// The server's answers to connectionless packets on a listen socket: connection requests, server, player and rule
// queries, the remote console, and the "getinfo" and "getstatus" text queries. Also the `maxplayers` command.
//
// A remote-console command is checked and refused at once, but an accepted one is only queued: it runs after
// the tick, with no script instance active, its output going back to the sender.
#pragma once

#include <cstdint>

#include "platform/sockets.h"

// One packet that arrived on the listen socket of LAN driver `landriver`.
void SV_HandleControlPacket(int landriver, syssocket_t listen, const netaddr_t* from, const uint8_t* data, int length);

// Runs the queued remote-console commands in the order they came; the caller has no instance active.
void SV_RunRemoteCommands();

// Registers `maxplayers`.
void SV_InitConnections();
