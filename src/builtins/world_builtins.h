// The builtins that place entities in the collision world and ask it: position, size and model, dropping to the
// floor, line traces, point contents, and the static entities and ambient sounds a level keeps for its whole life.
#pragma once

#include "core/mathlib.h"
#include "server/hull_trace.h"
#include "vm/edict.h"

// mins, maxs and size from the box, and a relink that touches no trigger; PR_RaiseError for a box whose minimum
// exceeds its maximum.
void PF_SetEntityBounds(edict_t* ed, const vec3_t& mins, const vec3_t& maxs);

void PF_setorigin();
void PF_setsize();
void PF_setmodel();
void PF_droptofloor();
// The trace globals a script reads after any trace: flags as floats, the world when nothing was hit.
void PF_SetTraceGlobals(const tracehit_t& trace);
void PF_traceline();
void PF_pointcontents();
// The solid edicts whose centre lies within the radius, chained through `chain` in falling number order.
void PF_findradius();
// v_forward, or the direction toward the best target within sv_aim of it.
void PF_aim();
void PF_ambientsound();
// Keeps the entity's state among the level's static entities, which every client draws, and frees it.
void PF_makestatic();
