// One message for several clients: built in the level's multicast buffer and sent by visibility, to everyone,
// to one client or into the sign-on data.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

enum : int {
    MULTICAST_ALL = 0,
    MULTICAST_PVS = 2,
    MULTICAST_ALL_R = 3,
    MULTICAST_PVS_R = 5,
    MULTICAST_ONE = 6,
    MULTICAST_ONE_R = 7,
    MULTICAST_INIT = 8,
};

// Sends the multicast buffer as `type` says and empties it. `position` matters for the visibility types,
// `entity` for the one-client types; a non-zero `mask` limits the receivers to clients whose second extension
// word shares a bit with it.
void SV_DispatchMulticast(int type, const vec3_t& position, int entity, uint32_t mask);
// The buffer to every active client (those passing the mask), or to those that can see `row`'s leaves.
void SV_MulticastToClients(bool reliable, const uint8_t* row, uint32_t mask);
