// The 162 unit normals that an alias model's vertices point into by index.
//
// They are the points of an icosahedron whose faces are each cut into 16 triangles (4 steps per edge), pushed out
// to the unit sphere. Entries 0-3 and 161 are fixed points of the table; the others follow sorted by z, then y,
// then x, each descending, compared at 6 decimals. The engine builds the same table the same way.
#pragma once

#include <array>

namespace kit {

using AliasNormal = std::array<float, 3>;

const std::array<AliasNormal, 162>& AliasNormals();

// The index of the table entry nearest in direction to (x, y, z), the lowest on a tie; 0 for a zero vector.
int NearestAliasNormal(float x, float y, float z);

}  // namespace kit
