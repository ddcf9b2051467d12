// The protocol the server speaks and the extensions it offers: process-wide settings that each level latches.
#pragma once

#include <cstdint>

struct serverprotocol_t {
    int32_t protocol;  // 15, 666 or 999
    uint32_t pext1;    // kept, never sent
    uint32_t pext2;    // 0 turns the extensions off
};

extern serverprotocol_t server_protocol;

// The flag word a level of the current settings runs with.
uint32_t SV_ProtocolFlags();
