// Which faces of a view-centred cube show sky this frame: each sky polygon, relative to the view origin, is cut
// along the cube's edges and projected onto the faces it covers, widening that face's s and t bounds. Pure
// geometry, without Vulkan.
#pragma once

#include <array>

#include "core/mathlib.h"

constexpr int MAX_CLIP_VERTS = 64;
constexpr int SKY_MAX_POLY_VERTS = 62;

struct skyfacebounds_t {
    float mins[2][6];
    float maxs[2][6];
};

void Sky_ResetBounds(skyfacebounds_t& bounds);
// `vertices` are relative to the view origin. Fatal "Sky_ClipPoly: MAX_CLIP_VERTS" past 62 vertices.
void Sky_ClipPoly(skyfacebounds_t& bounds, int count, const vec3_t* vertices, int depth);
void Sky_ProjectPoly(skyfacebounds_t& bounds, int count, const vec3_t* vertices);
bool Sky_FaceShown(const skyfacebounds_t& bounds, int face);
// The direction of face position (s, t, depth 1) in world axes.
vec3_t Sky_FaceDirection(int face, float s, float t, float depth);
