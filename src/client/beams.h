// Beams: lightning bolts and grapple lines that live in the beam table for 0.2 s after their last refresh. Every
// frame each live beam becomes a row of temp entities, one segment model every 30 units, drawn like any entity.
#pragma once

#include "core/mathlib.h"

struct model_t;

// Starts the beam of entity `owner` from `start` to `end`, or moves the ends of its live one. `endeffect` names
// the scripted effect run where the beam hits something. A full table drops the beam, saying so at most every 3 s.
void CL_SpawnBeam(model_t* model, const char* endeffect, int owner, const vec3_t& start, const vec3_t& end);

// Rebuilds the temp entities from the live beams and appends them to the visible-entity list; once a frame,
// after the entities are placed.
void CL_UpdateTEnts();
