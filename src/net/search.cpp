#include "net/datagram.h"

// Searching the local network and the master servers is not built yet: a search finds only the local game, and
// no heartbeat goes out.
int Datagram_SearchForHosts(bool) {
    return 0;
}

ksocket_t* Datagram_Heartbeat() {
    return nullptr;
}
