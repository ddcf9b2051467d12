// Physics: one frame of the active VM's entities. Runs the think functions, moves every entity by its movetype
// (clipped against the collision world), applies gravity, tracks water, and calls touch functions on contact.
// The server runs it once per tick on its VM and the client-side program once per frame on its own; it keeps
// no state of its own between frames, only the edicts' fields and the VM time. The frame time is
// `host_frametime`.
#pragma once

#include "core/mathlib.h"
#include "server/hull_trace.h"
#include "vm/edict.h"

enum : int {
    MOVETYPE_NONE = 0,
    MOVETYPE_WALK = 3,
    MOVETYPE_STEP = 4,
    MOVETYPE_FLY = 5,
    MOVETYPE_TOSS = 6,
    // MOVETYPE_PUSH (7) is in server/edict_fields.h
    MOVETYPE_NOCLIP = 8,
    MOVETYPE_FLYMISSILE = 9,
    MOVETYPE_BOUNCE = 10,
    MOVETYPE_TOSS_ALT = 11,  // has no script name; moves as a toss
};

enum : int {
    FL_FLY = 0x1,
    FL_SWIM = 0x2,
    FL_ONGROUND = 0x200,
    FL_PARTIALGROUND = 0x400,
    FL_WATERJUMP = 0x800,
};

constexpr float STEP_HEIGHT = 18;

// The integer bit set of an edict's float `flags`, and storing one back.
int ED_Flags(edict_t* ed);
void ED_SetFlags(edict_t* ed, int flags);
int ED_Movetype(edict_t* ed);
int ED_Solid(edict_t* ed);

// One physics frame of the active VM.
void SV_Physics();
// The player edict of client slot `number` (1-based); nothing when the slot is not active.
void SV_Physics_client(edict_t* ent, int number);

// Runs the entity's think when it falls in this frame; false when the think freed the entity.
bool SV_RunThink(edict_t* ent);
// Runs the touch functions of both, each with the other as `other`.
void SV_Impact(edict_t* a, edict_t* b);
// Zeroes non-finite velocity and origin components (with a report) and clamps the velocity to sv_maxvelocity.
void SV_CheckVelocity(edict_t* ent);
void SV_ApplyGravity(edict_t* ent);
// Sets a player's `waterlevel` and `watertype`; true when it is in water above its waist.
bool SV_UpdateWaterLevel(edict_t* ent);
// Notes entering or leaving water, with the splash sound.
void SV_CheckWaterTransition(edict_t* ent);

void SV_Physics_Toss(edict_t* ent);
void SV_Physics_Step(edict_t* ent);
void SV_Physics_Noclip(edict_t* ent);

// The world's contents at a point, with the current contents counted as water.
int SV_PointContents(const vec3_t& p);
