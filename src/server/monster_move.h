// Monster stepping: the discrete steps that monsters' think functions take through the walkmove, checkbottom
// and movetogoal builtins, instead of movetype physics. Works on the active VM and its collision world.
#pragma once

#include "core/mathlib.h"
#include "vm/edict.h"

// Whether the edict's box rests on ground under all four bottom corners.
bool SV_CheckGroundBelow(edict_t* ent);
// One step by `move`, climbing or descending up to STEP_HEIGHT; true when taken. Flying and swimming entities
// keep their height relative to their enemy.
bool SV_StepMove(edict_t* ent, const vec3_t& move, bool relink);
// Turns towards `yaw` and steps `dist` that way; true when the step was taken (or the turn still goes on).
bool SV_StepInDirection(edict_t* ent, float yaw, float dist);
// Finds a direction that gets the actor nearer its goal and steps it.
void SV_PickChaseDirection(edict_t* actor, edict_t* goal, float dist);
// The builtin movetogoal(float dist) for `self`.
void SV_MoveToGoal();

// Turns the entity towards its `ideal_yaw` by at most its `yaw_speed`, on the angle grid.
void SV_ChangeYaw(edict_t* ent);
// The angle on the grid of 360/65536 degrees, in [0, 360).
float SV_AngleMod(double angle);
