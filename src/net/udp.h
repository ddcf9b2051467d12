// The UDP LAN driver: the datagram driver's packets over IPv4. A control socket on any free port serves searches
// and client connects, a listen socket on net_port serves a server, and each client connection has its own.
// Addresses turn into text and back; short forms ("5", "1.5:27001") are taken relative to the machine's own
// address, and text that begins with a digit is never a host name.
#pragma once

#include <span>

#include "net/net.h"

extern bool wins_started;
extern int winsock_users;  // LAN drivers that have started the socket layer; shared with IPX

// The address of "-ip" (fatal when it is missing or not an address); false without the option.
bool NET_BindAddressOption(uint8_t ip[4]);

syssocket_t WINS_Init();
void WINS_Shutdown();
syssocket_t WINS_Listen(bool state);
int WINS_QueryAddresses(std::span<char[NET_NAMELEN]> addresses);
syssocket_t WINS_OpenSocket(int port);
int WINS_CloseSocket(syssocket_t socket);
// Does nothing: sockets stay unconnected. The IPX row uses it too.
int WINS_Connect(syssocket_t socket, const netaddr_t* address);
syssocket_t WINS_CheckNewConnections();
int WINS_Read(syssocket_t socket, uint8_t* buffer, int capacity, netaddr_t* from);
int WINS_Write(syssocket_t socket, const uint8_t* data, int length, const netaddr_t* to);
int WINS_Broadcast(syssocket_t socket, const uint8_t* data, int length);
const char* WINS_AddrToString(const netaddr_t* address, bool masked);
int WINS_StringToAddr(const char* text, netaddr_t* address);
int WINS_GetSocketAddr(syssocket_t socket, netaddr_t* address);
int WINS_GetNameFromAddr(const netaddr_t* address, char* name);
int WINS_GetAddrFromName(const char* text, netaddr_t* address);
int WINS_AddrCompare(const netaddr_t* a, const netaddr_t* b);
int WINS_GetSocketPort(const netaddr_t* address);
int WINS_SetSocketPort(netaddr_t* address, int port);
int WINS_Wait(syssocket_t socket, int milliseconds);
// Learns the machine's own address unless it is known already.
void WINIPV4_GetLocalAddress();
