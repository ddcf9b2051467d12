// The IPX LAN driver: the datagram driver's packets over IPX. The "sockets" it hands out are indexes into a
// table of 18 handles, and every packet carries a 4-byte send sequence in front, which the receiver drops.
// Address texts are "network:node:socket" in hexadecimal ("00000000:00007f000002:26000").
#pragma once

#include <span>

#include "net/net.h"

constexpr int IPX_HANDLES = 18;

extern bool ipx_started;

syssocket_t WIPX_Init();
void WIPX_Shutdown();
syssocket_t WIPX_Listen(bool state);
int WIPX_QueryAddresses(std::span<char[NET_NAMELEN]> addresses);
syssocket_t WIPX_OpenSocket(int port);
int WIPX_CloseSocket(syssocket_t handle);
syssocket_t WIPX_CheckNewConnections();
// Never -1: errors read as nothing.
int WIPX_Read(syssocket_t handle, uint8_t* buffer, int capacity, netaddr_t* from);
int WIPX_Write(syssocket_t handle, const uint8_t* data, int length, const netaddr_t* to);
int WIPX_Broadcast(syssocket_t handle, const uint8_t* data, int length);
const char* WIPX_AddrToString(const netaddr_t* address, bool masked);
int WIPX_StringToAddr(const char* text, netaddr_t* address);
int WIPX_GetSocketAddr(syssocket_t handle, netaddr_t* address);
int WIPX_GetNameFromAddr(const netaddr_t* address, char* name);
int WIPX_GetAddrFromName(const char* text, netaddr_t* address);
int WIPX_AddrCompare(const netaddr_t* a, const netaddr_t* b);
int WIPX_GetSocketPort(const netaddr_t* address);
int WIPX_SetSocketPort(netaddr_t* address, int port);
int WIPX_Wait(syssocket_t handle, int milliseconds);
