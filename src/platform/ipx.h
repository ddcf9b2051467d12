// This machine's IPX layer. The system has no IPX, so each IPX datagram travels as one UDP datagram with exactly
// the same bytes: the layer reaches only other Halvern programs that use it too. It is off unless the
// environment variable HALVERN_IPX is 1; then a server opens a second port and a search lists it twice.
//
// Addresses: network 0 and node 00 00 followed by the IPv4 address (127.0.0.2 is 00000000:00007f000002); node
// FF:FF:FF:FF:FF:FF is the broadcast; the UDP port is the IPX socket number XOR 0x4000, so the game's 26000 is
// UDP 9616 and does not meet the UDP driver's own port. Numbers 16384 to 17407 would fall on UDP's reserved
// ports and do not bind. The layer goes through the replaceable socket layer (platform/sockets.h).
#pragma once

#include "platform/sockets.h"

// A socket bound to `bind_ip` (0.0.0.0 for any) and the socket number (0: any free one). When `bind_ip` is a
// fixed address and the number is not 0, the socket also hears broadcasts, which a socket bound to a fixed
// address would not. Broadcasting is allowed from the start.
syssocket_t Sys_IpxOpen(const uint8_t bind_ip[4], int socket_number);
int Sys_IpxClose(syssocket_t socket);
int Sys_IpxSend(syssocket_t socket, const uint8_t* data, int length, const netaddr_t* to);
// Bytes read; -1 with SOCKERR_WOULDBLOCK when nothing waits.
int Sys_IpxReceive(syssocket_t socket, uint8_t* buffer, int capacity, netaddr_t* from);
int Sys_IpxOwnAddress(syssocket_t socket, netaddr_t* out);
int Sys_IpxWait(syssocket_t socket, int milliseconds);
int Sys_IpxLastError();
