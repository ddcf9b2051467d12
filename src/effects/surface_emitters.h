// Surface emitters: world and brush-model surfaces whose texture has an effect bound to it are cut into weighted
// triangles, and every frame each triangle spawns its effect at random points, at a rate proportional to its area,
// more rarely far from the view. A model keeps its triangles in heap blocks of 1024.
#pragma once

#include "core/mathlib.h"

struct model_t;
struct surface_t;

void PSys_AddSurfaceEmitter(model_t* model, surface_t* surface, int effect);
// Frees the model's triangles and blocks and clears its emission clock.
void PSys_FreeSurfaceEmitters(model_t* model);
// Emits the model's surface effects for an entity with these axes and origin; returns the emission clock.
double PSys_EmitSurfaceEffects(model_t* model, const vec3_t& forward, const vec3_t& right, const vec3_t& up,
                               const vec3_t& origin, float dt);
