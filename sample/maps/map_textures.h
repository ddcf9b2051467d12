// The textures of the sample maps, drawn by code as palette indices. Each texture keeps to one ramp of the sample
// palette (16 ramps of 16 shades), so that the palette decides the colours and this file only the patterns.
#pragma once

#include <vector>

#include "kit/map_builder.h"

std::vector<kit::Texture> Maps_Textures();
