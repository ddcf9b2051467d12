// Byte order. Files and game messages are little-endian, the datagram header is big-endian; readers convert
// through these hooks, which COM_Init installs for this (little-endian) host.
#pragma once

#include <cstdint>

int16_t COM_SwapBytes16(int16_t value);
int16_t COM_SameBytes16(int16_t value);
int32_t COM_SwapBytes32(int32_t value);
int32_t COM_SameBytes32(int32_t value);
float COM_SameFloat(float value);

extern int16_t (*BigShort)(int16_t value);
extern int16_t (*LittleShort)(int16_t value);
extern int32_t (*BigLong)(int32_t value);
extern int32_t (*LittleLong)(int32_t value);
extern float (*LittleFloat)(float value);
extern int host_bigendian;

// Does nothing: the handler of `menu_credits` and the empty entry of several operation tables.
void Sys_NoOp();
