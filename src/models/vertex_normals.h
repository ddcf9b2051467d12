// The 162 unit normals that the packed vertices of alias models name by index. They are the points of an
// icosahedron whose faces are each cut into 16 triangles (4 steps per edge), pushed out to the unit sphere;
// entries 0-3 and 161 are fixed, the others follow by z, then y, then x, each descending, at 6 decimals.
#pragma once

#include <array>

constexpr int NUMVERTEXNORMALS = 162;

const std::array<std::array<float, 3>, NUMVERTEXNORMALS>& Mod_VertexNormals();
