// Moving an edict through the collision world: the slide along the planes it meets, the plain push, the
// player's step climbing and the escape of a player caught in a solid.
#pragma once

#include "core/mathlib.h"
#include "server/hull_trace.h"
#include "vm/edict.h"

enum : int {
    BLOCKED_FLOOR = 1,
    BLOCKED_WALL = 2,  // a wall or a step
    BLOCKED_TRAPPED = 3,
    BLOCKED_CORNER = 7,
};

// `in` less its part along the plane normal times `overbounce`; components within 0.1 of 0 become 0.
vec3_t SV_ClipVelocityToPlane(const vec3_t& in, const vec3_t& normal, float overbounce);
// Moves the edict by its velocity for `time`, sliding along at most 5 planes in 4 bumps; the BLOCKED_ bits.
// The last wall hit is copied to `steptrace` when one is given.
int SV_FlyMove(edict_t* ent, double time, tracehit_t* steptrace);
// Moves the edict by `push` as far as it goes, relinks it with trigger touching and runs the impact.
tracehit_t SV_PushEntity(edict_t* ent, const vec3_t& push);
// Whether the edict's box at its origin starts in a solid.
bool SV_IsPositionBlocked(edict_t* ent);
// Keeps a player out of solids: back to its last free origin, or the nearest free spot close by.
void SV_CheckStuck(edict_t* ent);
// A player's move for the frame, climbing steps up to STEP_HEIGHT.
void SV_WalkMove(edict_t* ent);
