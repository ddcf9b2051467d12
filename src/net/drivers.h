// The two driver tables: net drivers (loopback, datagram), which carry whole messages for the core, and LAN
// drivers (UDP, IPX), which move single packets for the datagram driver.
#pragma once

#include <span>

#include "net/net.h"

struct netdriver_t {
    const char* name;
    bool initialized;
    int (*Init)();  // -1 refuses
    void (*Listen)(bool state);
    int (*QueryAddresses)(std::span<char[NET_NAMELEN]> addresses);  // null for loopback
    int (*SearchForHosts)(bool xmit);
    ksocket_t* (*Connect)(const char* host, std::span<char> reason);
    ksocket_t* (*CheckNewConnections)();
    ksocket_t* (*GetAnyMessage)();
    int (*GetMessage)(ksocket_t* sock);
    int (*SendMessage)(ksocket_t* sock, sizebuf_t* data);
    int (*SendUnreliableMessage)(ksocket_t* sock, sizebuf_t* data);
    bool (*CanSendMessage)(ksocket_t* sock);
    bool (*CanSendUnreliableMessage)(ksocket_t* sock);
    void (*Close)(ksocket_t* sock);
    void (*Shutdown)();
};

struct landriver_t {
    const char* name;
    bool initialized;
    syssocket_t controlSocket;  // for searches and outgoing connects
    syssocket_t (*Init)();      // the control socket, or -1 to refuse
    void (*Shutdown)();
    syssocket_t (*Listen)(bool state);
    int (*QueryAddresses)(std::span<char[NET_NAMELEN]> addresses);
    syssocket_t (*OpenSocket)(int port);
    int (*CloseSocket)(syssocket_t socket);
    int (*Connect)(syssocket_t socket, const netaddr_t* address);
    syssocket_t (*CheckNewConnections)();
    // Bytes read, 0 nothing, -1 error.
    int (*Read)(syssocket_t socket, uint8_t* buffer, int capacity, netaddr_t* from);
    // Bytes sent, 0 would block, -1 error.
    int (*Write)(syssocket_t socket, const uint8_t* data, int length, const netaddr_t* to);
    int (*Broadcast)(syssocket_t socket, const uint8_t* data, int length);
    const char* (*AddrToString)(const netaddr_t* address, bool masked);
    int (*StringToAddr)(const char* text, netaddr_t* address);
    int (*GetSocketAddr)(syssocket_t socket, netaddr_t* address);
    int (*GetNameFromAddr)(const netaddr_t* address, char* name);  // name holds NET_NAMELEN bytes
    int (*GetAddrFromName)(const char* text, netaddr_t* address);
    // -1 another host, 1 the same host on another port, 0 the same host and port.
    int (*AddrCompare)(const netaddr_t* a, const netaddr_t* b);
    int (*GetSocketPort)(const netaddr_t* address);
    int (*SetSocketPort)(netaddr_t* address, int port);
    syssocket_t listenSocket;  // -1 when not listening
    // Blocks until data waits on the socket or the time passes, so that a blocking wait does not spin; 0 when
    // the time ran out.
    int (*Wait)(syssocket_t socket, int milliseconds);
};

enum : int {
    LANDRIVER_UDP = 0,
    LANDRIVER_IPX = 1,
    LAN_DRIVER_COUNT = 2,
};

extern netdriver_t net_driver_table[NET_DRIVER_COUNT];
extern landriver_t lan_driver_table[LAN_DRIVER_COUNT];

// The machine's own addresses as the LAN drivers found them; empty when unknown.
extern char my_ipx_address[NET_NAMELEN];
extern char my_ipv4_address[NET_NAMELEN];
extern char my_ipv6_address[NET_NAMELEN];
