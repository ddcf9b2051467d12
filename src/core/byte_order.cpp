/*
 * Converts 16-bit and 32-bit values through function pointers that swap big-endian data and pass
 * little-endian data and floats unchanged.
 */
#include "core/byte_order.h"

int16_t COM_SwapBytes16(int16_t value) {
    // Unsigned bits keep the right shift from copying the sign: 0x80FF becomes 0xFF80.
    const auto bits = static_cast<uint16_t>(value);
    return static_cast<int16_t>(static_cast<uint16_t>((bits >> 8) | (bits << 8)));
}

int16_t COM_SameBytes16(int16_t value) {
    return value;
}

int32_t COM_SwapBytes32(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    // Each byte moves to its mirrored place: 0x11223344 becomes 0x44332211.
    return static_cast<int32_t>((bits >> 24) | ((bits >> 8) & 0xFF00u) | ((bits << 8) & 0xFF0000u) | (bits << 24));
}

int32_t COM_SameBytes32(int32_t value) {
    return value;
}

float COM_SameFloat(float value) {
    return value;
}

void Sys_NoOp() {}

// Installed from the start as well, so that code run before COM_Init (and tests) converts correctly.
int16_t (*BigShort)(int16_t) = COM_SwapBytes16;
int16_t (*LittleShort)(int16_t) = COM_SameBytes16;
int32_t (*BigLong)(int32_t) = COM_SwapBytes32;
int32_t (*LittleLong)(int32_t) = COM_SameBytes32;
float (*LittleFloat)(float) = COM_SameFloat;
int host_bigendian = 0;
