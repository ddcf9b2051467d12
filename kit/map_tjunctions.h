// Faces cut along different planes meet in T shapes: a corner of one face lies in the middle of its neighbour's
// edge, and an exact rasteriser leaves pinholes along such edges. This pass adds those corners to the edges they
// touch, so that neighbouring faces share every point of their common edges.
#pragma once

#include <cstddef>
#include <vector>

#include "kit/map_geometry.h"

namespace kit {

// `limits` holds the most points each face may have; a face that would pass it is left as it is.
void AddTJunctionPoints(std::vector<Winding>& faces, const std::vector<std::size_t>& limits);

}  // namespace kit
