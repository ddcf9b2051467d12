// The light of the world below a point: a downward trace to the first lit surface and a bilinear sample of its
// lightmap with the current styles. Alias models are lit with it, and scripts ask for it.
#pragma once

#include "core/mathlib.h"

struct lightpointcache_t;
struct model_t;
struct surface_t;

// The colour found by the last R_LightPoint, on a 0..255 scale that may exceed 255.
extern vec3_t sampledlight;

// The mean of the three channels, truncated; 255 without light data. A cache within 1 unit of the point on every
// axis is reused without tracing; it may be null.
int R_LightPoint(const model_t* world, const vec3_t& point, lightpointcache_t* cache);
// The bilinear sample of a surface at (ds, dt), in 1/16 texel units from its texture minimums.
void R_SampleSurfaceLight(const surface_t* surface, int ds, int dt);
