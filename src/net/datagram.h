// The datagram driver: messages as packets through a LAN driver (UDP or IPX). A reliable message travels in
// fragments, one in flight at a time, each acknowledged and resent every second until it is; unreliable messages
// go whole with their own sequence and late ones are dropped.
//
// Packet head, both words big-endian: flags in the upper 16 bits with the whole packet's length in the lower 16,
// then a sequence number. A client-side connection reads its own socket; a server-side connection is virtual: it
// shares the LAN driver's listen socket, whose packets the server's receive pass routes by sender address.
#pragma once

#include <cstdint>
#include <span>

#include "net/net.h"

enum : uint32_t {
    NETFLAG_LENGTH_MASK = 0x0000FFFF,
    PKT_DATA = 0x00010000,
    PKT_ACK = 0x00020000,
    PKT_EOM = 0x00080000,
    PKT_UNRELIABLE = 0x00100000,
    PKT_CONTROL = 0x80000000,
    PKT_TEXT = 0xFFFFFFFF,  // four 0xFF bytes begin a text packet
};

constexpr int NET_HEADERSIZE = 8;
constexpr int MAX_DATAGRAM = 32000;
constexpr int NET_PACKETBUFFER = NET_HEADERSIZE + MAX_DATAGRAM;

struct datagramstats_t {
    int32_t packetsSent;
    int32_t packetsReSent;
    int32_t packetsReceived;
    int32_t receivedDuplicateCount;
    int32_t shortPacketCount;
    int32_t droppedDatagrams;
};
extern datagramstats_t dgram_stats;

extern int dgram_driver_index;
extern int dgram_current_lan;
extern double dgram_heartbeat_time;

extern cvar_t sv_public;
extern cvar_t sv_reportheartbeats;
extern cvar_t rcon_password;
extern cvar_t com_protocolname;
// Master servers, "host" or "host:port"; all empty unless the user names them.
extern cvar_t net_master1, net_master2, net_master3, net_master4;
extern cvar_t net_masterextra1, net_masterextra2, net_masterextra3;

// Transport.
int Datagram_SendMessage(ksocket_t* sock, sizebuf_t* data);
int Datagram_SendNextFragment(ksocket_t* sock);
int Datagram_ResendFragment(ksocket_t* sock);
bool Datagram_CanSendMessage(ksocket_t* sock);
bool Datagram_CanSendUnreliableMessage(ksocket_t* sock);
int Datagram_SendUnreliableMessage(ksocket_t* sock, sizebuf_t* data);
int Datagram_GetMessage(ksocket_t* sock);
ksocket_t* Datagram_GetAnyMessage();
// One packet of a virtual connection, already in the packet buffer: 1 when a message is now in net_message.
int Datagram_ProcessPacket(int length, ksocket_t* sock);
// The packet buffer that every send and receive of the driver shares.
uint8_t* Datagram_PacketBuffer();

// Set-up, listening and closing.
int Datagram_Init();
void Datagram_Listen(bool state);
void Datagram_Close(ksocket_t* sock);
void Datagram_Shutdown();
// The host text without a ":port" suffix; a port in range that differs from net_port becomes net_port.
const char* Datagram_SplitPort(const char* host);

// Connection control, search and master servers, beside the transport.
int Datagram_QueryAddresses(std::span<char[NET_NAMELEN]> addresses);
int Datagram_SearchForHosts(bool xmit);
ksocket_t* Datagram_Connect(const char* host, std::span<char> reason);
ksocket_t* Datagram_Heartbeat();
