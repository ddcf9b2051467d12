#include "net/datagram.h"

// The client's connect handshake is not built yet, so a remote connect fails.
ksocket_t* Datagram_Connect(const char*, std::span<char>) {
    return nullptr;
}
