// Placing the client's entities for one rendered frame: the fraction of the way between the last two server
// messages, each entity's interpolated origin and angles, the lights and particles its effect bits ask for, and
// the list of entities the renderer draws. The message readers fill the entities; this runs after them.
#pragma once

#include "core/cvar.h"
#include "core/mathlib.h"

struct cliententity_t;

extern cvar_t cl_nolerp;  // not 0: every entity stands at its newest message pose

// Registers the interpolation cvars.
void CL_InitInterpolation();

// Places every entity for this frame and rebuilds the visible-entity list; runs once a frame after the messages.
void CL_UpdateVisibleEntities();

// The entity's pose `frac` of the way from its previous message to its newest. 1 when it jumped more than 100
// units on an axis (teleported): it then stands at its newest origin.
int CL_LerpEntityPose(const cliententity_t& entity, vec3_t& origin, vec3_t& angles, float frac);
