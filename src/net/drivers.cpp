/*
 * Binds each driver's functions into the two tables through which the network code calls them, so
 * that callers pick a driver by index. A connect through the Datagram entry reaches
 * Datagram_Connect, which walks lan_driver_table for a LAN driver that resolves the host and then
 * does its socket work through that entry. Entries start with initialized false, and the search
 * and connect loops pass over such entries until the flag is set.
 */
#include "net/drivers.h"

#include "core/byte_order.h"
#include "net/datagram.h"
#include "net/ipx.h"
#include "net/loopback.h"
#include "net/udp.h"

namespace {

// Fills loopback's Listen slot, so that code which switches listening on or off can call through
// the table without a null test.
void NoListen(bool) {}

}  // namespace

// The position is the driver's number: the server search compares it with NETDRIVER_LOOPBACK and
// puts it in net_current_driver, so the order must agree with that constant.
netdriver_t net_driver_table[NET_DRIVER_COUNT] = {
    {
        .name = "Loopback",
        .initialized = false,
        .Init = Loop_Init,
        .Listen = NoListen,
        .QueryAddresses = nullptr,
        .SearchForHosts = Loop_SearchForHosts,
        .Connect = Loop_Connect,
        .CheckNewConnections = Loop_CheckNewConnections,
        .GetAnyMessage = Loop_GetAnyMessage,
        .GetMessage = Loop_GetMessage,
        .SendMessage = Loop_SendMessage,
        .SendUnreliableMessage = Loop_SendUnreliableMessage,
        .CanSendMessage = Loop_CanSendMessage,
        .CanSendUnreliableMessage = Datagram_CanSendUnreliableMessage,
        .Close = Loop_Close,
        .Shutdown = Sys_NoOp,
    },
    {
        .name = "Datagram",
        .initialized = false,
        .Init = Datagram_Init,
        .Listen = Datagram_Listen,
        .QueryAddresses = Datagram_QueryAddresses,
        .SearchForHosts = Datagram_SearchForHosts,
        .Connect = Datagram_Connect,
        .CheckNewConnections = Datagram_Heartbeat,
        .GetAnyMessage = Datagram_GetAnyMessage,
        .GetMessage = Datagram_GetMessage,
        .SendMessage = Datagram_SendMessage,
        .SendUnreliableMessage = Datagram_SendUnreliableMessage,
        .CanSendMessage = Datagram_CanSendMessage,
        .CanSendUnreliableMessage = Datagram_CanSendUnreliableMessage,
        .Close = Datagram_Close,
        .Shutdown = Datagram_Shutdown,
    },
};

// The order must match LANDRIVER_UDP and LANDRIVER_IPX. It is also the order of preference, as
// Datagram_Connect takes the first initialized entry that resolves the host. The zeros in the
// socket fields do not mean "no socket", which is -1, so they say nothing until the driver is
// initialized.
landriver_t lan_driver_table[LAN_DRIVER_COUNT] = {
    {
        .name = "Winsock TCPIP",
        .initialized = false,
        .controlSocket = 0,
        .Init = WINS_Init,
        .Shutdown = WINS_Shutdown,
        .Listen = WINS_Listen,
        .QueryAddresses = WINS_QueryAddresses,
        .OpenSocket = WINS_OpenSocket,
        .CloseSocket = WINS_CloseSocket,
        .Connect = WINS_Connect,
        .CheckNewConnections = WINS_CheckNewConnections,
        .Read = WINS_Read,
        .Write = WINS_Write,
        .Broadcast = WINS_Broadcast,
        .AddrToString = WINS_AddrToString,
        .StringToAddr = WINS_StringToAddr,
        .GetSocketAddr = WINS_GetSocketAddr,
        .GetNameFromAddr = WINS_GetNameFromAddr,
        .GetAddrFromName = WINS_GetAddrFromName,
        .AddrCompare = WINS_AddrCompare,
        .GetSocketPort = WINS_GetSocketPort,
        .SetSocketPort = WINS_SetSocketPort,
        .listenSocket = 0,
        .Wait = WINS_Wait,
    },
    {
        .name = "Winsock IPX",
        .initialized = false,
        .controlSocket = 0,
        .Init = WIPX_Init,
        .Shutdown = WIPX_Shutdown,
        .Listen = WIPX_Listen,
        .QueryAddresses = WIPX_QueryAddresses,
        .OpenSocket = WIPX_OpenSocket,
        .CloseSocket = WIPX_CloseSocket,
        .Connect = WINS_Connect,
        .CheckNewConnections = WIPX_CheckNewConnections,
        .Read = WIPX_Read,
        .Write = WIPX_Write,
        .Broadcast = WIPX_Broadcast,
        .AddrToString = WIPX_AddrToString,
        .StringToAddr = WIPX_StringToAddr,
        .GetSocketAddr = WIPX_GetSocketAddr,
        .GetNameFromAddr = WIPX_GetNameFromAddr,
        .GetAddrFromName = WIPX_GetAddrFromName,
        .AddrCompare = WIPX_AddrCompare,
        .GetSocketPort = WIPX_GetSocketPort,
        .SetSocketPort = WIPX_SetSocketPort,
        .listenSocket = 0,
        .Wait = WIPX_Wait,
    },
};
