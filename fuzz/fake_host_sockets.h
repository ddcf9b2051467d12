// The parts of the socket layer that the network fuzz targets answer alike: a loopback machine named "fuzz",
// no interfaces, no reverse names, and every receive that finds nothing would block.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/sockets.h"

namespace fake_host_sockets {

inline int Succeed(syssocket_t) {
    return 0;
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

}  // namespace fake_host_sockets
