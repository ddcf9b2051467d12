// Effect sets: the configuration texts named by `r_particledesc`, the map's own set and sets loaded on demand,
// each loaded once until the next reload; the per-map start of the scripted system; the binding of effects to
// world textures; and the subsystem's cvars and commands, registered on every program.
#pragma once

#include "core/cvar.h"

extern cvar_t r_particledesc;
extern cvar_t r_part_maxparticles;
extern cvar_t r_part_maxdecals;
extern cvar_t r_part_sparks;
extern cvar_t r_part_sparks_textured;
extern cvar_t r_part_sparks_trifan;
extern cvar_t r_part_beams;
extern cvar_t r_part_density;
extern cvar_t r_part_contentswitch;
extern cvar_t r_part_rain;
extern cvar_t r_part_rain_quantity;
extern cvar_t r_particle_tracelimit;
extern cvar_t r_bruparticles;
extern cvar_t r_bouncysparks;
extern cvar_t r_decal_noperpendicular;
extern cvar_t r_lightflicker;

// The cvars and the commands r_partredirect, r_partinfo and r_beaminfo (at host start-up, every program).
void PSys_RegisterCvarsAndCommands();

// 1 when the set was read now (or is "classic"); 0 when already loaded, empty or not found.
int PSys_LoadSet(const char* name, int weak, int warn);
// Reloads every set: `r_particledesc`'s change callback, also run by every map start.
void PSys_ParticleDescChanged(cvar_t* var);
// The per-map start: pools, sets, free lists, textures, emitters and trail states.
void PSys_Init();
// Frees every type's live records and empties the set list and the running list (a map's end).
void PSys_ClearSets();
// Attaches the effects bound to texture names to the surfaces of the precached brush models.
void PSys_BindSurfaceEffects();
