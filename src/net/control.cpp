#include "net/control.h"

#include <cstring>

#include "core/byte_order.h"
#include "core/message.h"
#include "net/datagram.h"
#include "net/drivers.h"

void Control_Begin(sizebuf_t* packet, uint8_t kind) {
    SZ_Clear(packet);
    MSG_WriteLong(packet, 0);
    MSG_WriteByte(packet, kind);
}

void Control_Finish(sizebuf_t* packet) {
    const int32_t word =
        BigLong(static_cast<int32_t>(PKT_CONTROL | (static_cast<uint32_t>(packet->cursize) & NETFLAG_LENGTH_MASK)));
    std::memcpy(packet->data, &word, 4);
}

int Datagram_QueryAddresses(std::span<char[NET_NAMELEN]> addresses) {
    int count = 0;
    for (int i = 0; i < LAN_DRIVER_COUNT && static_cast<size_t>(count) < addresses.size(); ++i) {
        landriver_t& lan = lan_driver_table[i];
        if (!lan.initialized) continue;
        dgram_current_lan = i;
        count += lan.QueryAddresses(addresses.subspan(static_cast<size_t>(count)));
    }
    return count;
}
