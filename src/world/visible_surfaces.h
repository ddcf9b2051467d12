// Which world surfaces to draw this frame: the visibility row of the view leaf, the leaves in it that the frustum
// keeps, and their front-facing surfaces, pushed onto chain 0 of their textures. A scalar marking and one that
// tests 8 leaves or 8 surfaces at once from per-map structure-of-arrays copies (SSE2); both mark the same
// surfaces except on exact plane ties.
#pragma once

#include <cstdint>
#include <vector>

#include "core/mathlib.h"

struct bspleaf_t;
struct model_t;
struct surface_t;

// The per-map arrays of the SIMD marking, built by R_NewMap.
struct simdarrays_t {
    float* leafbounds;     // per 8 leaves: 8 mins.x, 8 maxs.x, 8 mins.y, 8 maxs.y, 8 mins.z, 8 maxs.z
    float* surfaceplanes;  // per 8 surfaces: 8 normal.x, 8 normal.y, 8 normal.z, 8 dist; back planes negated
    uint8_t* visiblebits;  // one bit per world surface
    int numleafs;
    int numsurfaces;
};

extern simdarrays_t r_simd_arrays;

// Builds the arrays on the hunk for the world.
void R_BuildSimdArrays(const model_t* world);
// True when the box lies wholly outside one of the frustum planes.
bool R_CullBox(const vec3_t& mins, const vec3_t& maxs);
// The row of leaves to consider from the view leaf: fat near liquids, all outside the map or with r_novis.
const uint8_t* R_ChooseVisibility(const model_t* world, const bspleaf_t* leaf, const vec3_t& origin);
void R_MarkSurfaces(const uint8_t* vis);
void R_MarkSurfacesSIMD(const uint8_t* vis);
// What both markings do with a surface that faces the view: count, chain and light it.
void R_MarkVisibleSurface(surface_t* surface);
