// Writes a compiled map in one of the four variants, which differ in the width of their records (version 29 and
// " 46K" narrow, "2PSB" wide with 16-bit bounds, "BSP2" wide with float bounds) and, for " 46K", in texture
// headers and two-byte colour samples. Also the side files: coloured light, entity text and visibility.
#pragma once

#include <string_view>

#include "kit/map_bsp.h"
#include "kit/map_builder.h"

namespace kit {

Bytes WriteBsp(const BspData& bsp, MapVariant variant);
// "KLIT", version 1, then red, green and blue for each byte of the version-29 light lump.
Bytes WriteLit(const BspData& bsp);
// One chunk named "<name>.bsp" with the visibility rows and version-29 leaves.
Bytes WriteVis(const BspData& bsp, std::string_view name);

// The light of one sample as the two bytes of a " 46K" map.
std::array<uint8_t, 2> PackedSample(RgbSample sample);

}  // namespace kit
