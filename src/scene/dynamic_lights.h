// Dynamic lights: short-lived point lights that effects and entities start and the renderer adds to the
// lightmaps. A light lives until its `dietime` (client time) and shrinks by `shrinkrate` every second.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

constexpr int MAX_DLIGHTS = 64;

struct dynamiclight_t {
    vec3_t origin;
    float radius;
    float dietime;     // client time after which the light is dead
    float shrinkrate;  // radius lost per second
    float lightfloor;
    int32_t owner;  // the entity number that owns the light; 0 none
    vec3_t colour;
};

extern dynamiclight_t cl_dlights[MAX_DLIGHTS];

// The slot to fill for `key` (an entity number, or 0), reset with `owner` = key and white colour: the slot that
// already has this key, else the first dead one, else slot 0.
dynamiclight_t* CL_AllocDynamicLight(int key);
// An explosion's flash at `origin`: radius 350 for half a second, shrinking by 300 a second.
void CL_ExplosionLight(const vec3_t& origin);
// Shrinks every live light by the client time passed since the previous frame.
void CL_DecayDynamicLights();
