// One player move, as the client builds it and the server reads it from the move message.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

struct movecommand_t {
    float time;         // the client time when the move was completed
    float timelength;   // seconds since the previous move was sent
    vec3_t angles;      // pitch, yaw, roll in degrees
    vec3_t movevalues;  // forward, side and up speeds in units per second
    uint32_t buttons;   // bit 0 attack, bit 1 jump, bit 2 use
    int32_t impulse;
    int32_t sequence;
    int32_t weapon;
};
