// Baked light: every lit face gets a grid of samples, one per 16 texels over its extents (rounded as the engine
// rounds them), holding the light of each style that reaches it past the world's solid leaves. Samples are kept
// in colour; the lump writer makes grey or packed samples from them.
#pragma once

#include <vector>

#include "kit/map_bsp.h"
#include "kit/map_builder.h"

namespace kit {

struct FaceExtents {
    int texturemins[2];
    int extents[2];
};

// As the engine computes them: coordinates summed in double and rounded to float, then widened to 16 texels.
FaceExtents ComputeExtents(const BspData& bsp, const BspFace& face);

// Fills the faces' styles and light offsets and the light samples; leaves the map unlit without lights.
void LightMap(BspData& bsp, const std::vector<Light>& lights, double ambient);

}  // namespace kit
