// The server's console variables, registered by SV_Init and read by physics, movement and the builtins.
#pragma once

#include "core/cvar.h"

extern cvar_t sv_maxvelocity;
extern cvar_t sv_gravity;
extern cvar_t sv_friction;
extern cvar_t sv_edgefriction;
extern cvar_t sv_stopspeed;
extern cvar_t sv_maxspeed;
extern cvar_t sv_accelerate;
extern cvar_t sv_idealpitchscale;
extern cvar_t sv_aim;
extern cvar_t sv_nostep;
extern cvar_t sv_freezenonclients;
extern cvar_t sv_altnoclip;
// Read by player movement; a client registers them too, so SV_Init leaves them to it when they exist.
extern cvar_t cl_rollangle;
extern cvar_t cl_rollspeed;

// The server's cvars and commands, the inline-model names, -protocol, and the report of the protocol in use.
void SV_Init();

// The change callback of the variables players are told about: while a level runs, every spawned player hears
// the new value.
void Host_NotifyCvarChanged(cvar_t* var);
