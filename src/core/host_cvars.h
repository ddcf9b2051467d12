// The host's console variables. They live here, below every layer that reads them (the console reads
// `developer`, the server the game rules); host/ registers them at start-up.
#pragma once

#include "core/cvar.h"

extern cvar_t pr_engine;
extern cvar_t host_framerate;
extern cvar_t host_speeds;
extern cvar_t host_maxfps;
extern cvar_t host_timescale;
extern cvar_t cl_nocskc;
extern cvar_t max_edicts;
extern cvar_t devstats;
extern cvar_t sys_ticrate;
extern cvar_t serverprofile;
extern cvar_t fraglimit;
extern cvar_t timelimit;
extern cvar_t teamplay;
extern cvar_t samelevel;
extern cvar_t noexit;
extern cvar_t skill;
extern cvar_t developer;
extern cvar_t coop;
extern cvar_t deathmatch;
extern cvar_t campaign;
extern cvar_t horde;
extern cvar_t pausable;
extern cvar_t temp1;
