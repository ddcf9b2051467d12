// The client's line trace: where a segment first meets solid geometry among the world and the entities that show
// a brush model (doors, platforms, lifts), from the client's own data. It traces a point through the first
// clipping hull of each model and ignores entity rotation. Beams, decals and colliding particles use it.
#pragma once

#include "core/mathlib.h"

struct cliphull_t;

// The trace record of one model.
struct linetrace_t {
    float fraction;  // 1: nothing hit
    vec3_t endpos;   // the hit point, relative to the entity
    vec3_t normal;   // the hit plane's normal, facing the segment's start
};

// The part of the segment travelled before the first hit (1 when nothing is hit). `impact` gets the hit point in
// world coordinates (the end when nothing is hit), `normal` the surface normal facing the start ((0, 0, 1) when
// nothing is hit) and `entity` the number of the entity hit (0 for the world or nothing).
float CL_TraceLine(const vec3_t& start, const vec3_t& end, vec3_t& impact, vec3_t& normal, int* entity = nullptr);

// One piece [p1, p2] of the segment [start, end] of `trace` through `hull` below clip node `node`: 0 when the
// piece starts in solid, 1 when it reaches open space without a hit, 2 when a hit was recorded in `trace`.
int CL_RecursiveTraceLine(const cliphull_t& hull, const vec3_t& start, const vec3_t& end, int node, float f1, float f2,
                          const vec3_t& p1, const vec3_t& p2, linetrace_t& trace);
