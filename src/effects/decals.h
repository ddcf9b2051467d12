// Decals: an effect type of render type decal (or a particle that dies on a wall) is projected as a square onto
// the brush surfaces around a point; their polygons are clipped to the decal's box and every resulting triangle
// becomes a `partdecal_t` of the type, drawn until it fades.
#pragma once

#include <cstdint>
#include <span>

#include "core/mathlib.h"
#include "effects/effect_pools.h"

struct model_t;
struct parttype_t;

constexpr int DECAL_MAX_POLYGON = 384;

// A decal of `type` around `origin` facing `direction` (traced there), or around the nearest of six axis hits
// without one. False when the effect must end: no free decal, or no model to lie on.
bool PSys_PlaceDecal(parttype_t& type, const vec3_t& origin, const vec3_t* direction);
// Decals of `type` clipped from `model`'s surfaces around `centre` (relative to `entity`), facing along -normal.
void PSys_ClipDecal(parttype_t& type, model_t* model, int entity, const vec3_t& centre, const vec3_t& normal,
                    const vec3_t& taxis, const vec3_t& saxis, float size, const uint32_t clipflags[2],
                    float atlasshift);

// One polygon clipped to a plane (normal, distance): the result is written to `out` (which holds at least
// in.size() + 1 vertices) and its vertex count returned; a vertex within 1/32 of the plane stays.
int PSys_ClipPolyToPlane(std::span<const vec3_t> in, const vec3_t& normal, float dist, std::span<vec3_t> out);

// The two axes across a decal's normal: T from n x (1, 1, 1), or from a perpendicular of n when n lies along
// that diagonal, turned by `degrees` about n; S = n x T.
void PSys_DecalAxes(const vec3_t& normal, float degrees, vec3_t& taxis, vec3_t& saxis);
