// The parts of the socket layer that the network fuzz targets answer alike: a loopback machine named "fuzz",
// no interfaces, no reverse names, sends that always go out whole, and every receive that finds nothing would
// block. Each target brings its own sockets and clock and starts networking here as a listen server does.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/command_line.h"
#include "net/net.h"
#include "platform/clock.h"
#include "platform/sockets.h"

namespace fake_host_sockets {

inline int Succeed(syssocket_t) {
    return 0;
}
inline int SendAll(syssocket_t, const uint8_t*, int length, const netaddr_t*) {
    return length;
}
inline int HostName(char* out, size_t) {
    std::strcpy(out, "fuzz");
    return 0;
}
inline int ResolveName(const char*, uint8_t ip[4]) {
    ip[0] = 127, ip[1] = 0, ip[2] = 0, ip[3] = 1;
    return 0;
}
inline int NoName(const netaddr_t*, char*, size_t) {
    return -1;
}
inline int NoInterfaces(uint8_t (*)[4], int) {
    return 0;
}
inline int NoInterface(const uint8_t*, char*, size_t) {
    return -1;
}
inline int WouldBlock() {
    return SOCKERR_WOULDBLOCK;
}

// What differs between the targets: how sockets open, close, receive and wait, and where they are bound.
struct ownsockets_t {
    decltype(socketlayer_t::Open) Open;
    decltype(socketlayer_t::Close) Close;
    decltype(socketlayer_t::ReceiveFrom) ReceiveFrom;
    decltype(socketlayer_t::WaitReadable) WaitReadable;
    decltype(socketlayer_t::LocalAddress) LocalAddress;
};

// Puts in the clock and a socket layer of these sockets over the shared answers, then starts networking with
// the command line of a listen server.
inline void StartListenNetwork(clockfunction_t clock, const ownsockets_t& own) {
    static socketlayer_t layer;
    layer = {
        .Open = own.Open,
        .Close = own.Close,
        .SendTo = SendAll,
        .ReceiveFrom = own.ReceiveFrom,
        .WaitReadable = own.WaitReadable,
        .EnableBroadcast = Succeed,
        .LocalAddress = own.LocalAddress,
        .HostName = HostName,
        .ResolveName = ResolveName,
        .ReverseName = NoName,
        .InterfaceAddresses = NoInterfaces,
        .InterfaceOf = NoInterface,
        .LastError = WouldBlock,
    };
    Sys_SetClock(clock);
    Sys_SetSockets(&layer);
    const char* argv[] = {"halvern", "-listen"};
    COM_InitCommandLine(2, argv);
    NET_Init();
}

}  // namespace fake_host_sockets
