// Effect trails: a type's particles spread along a segment, spaced by its step or sharing a per-second count,
// placed by the trail variants of the spawn modes, with beam segments linked across frames. A trail state keeps
// the position along the trail so that a trail drawn over many frames looks like one.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

struct parttrailstate_t;

// 1 when the scripted system is off or the index is not a defined type (use the classic trail); else 0.
int PSys_ParticleTrail(const vec3_t& start, const vec3_t& end, int index, float multiplier, int key, int unused,
                       parttrailstate_t** slot);
void PSys_RunTrail(const vec3_t& start, const vec3_t& end, int index, float multiplier, parttrailstate_t** slot,
                   int key);
// Releases every trail state the client holds: entities' trail and emit slots, static entities' and beams'.
void CL_ClearTrailStates();
