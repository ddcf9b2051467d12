// Queries over a loaded map: the leaf that holds a point, and the rows of the visibility data that say which
// leaves a leaf can see. Rows live in buffers owned by this module and stay valid until the next call of the same
// function; callers copy or OR them into their own storage.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

struct bspleaf_t;
struct model_t;

// A point on a node's plane goes to the back child.
bspleaf_t* Mod_PointInLeaf(const vec3_t& point, const model_t* model);
// The decompressed row; none gives every leaf visible. Decoding stops at the end of the map's data.
const uint8_t* Mod_DecompressVis(const uint8_t* in, const model_t* model);
// A row with every leaf visible.
const uint8_t* Mod_NoVisPVS(const model_t* model);
// Leaf 0 (outside the map) sees everything.
const uint8_t* Mod_LeafVisibility(const bspleaf_t* leaf, const model_t* model);
