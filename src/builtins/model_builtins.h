// Builtins that set an entity's model by number, look up alias frames, and read the surfaces of brush models.
#pragma once

#include "core/cvar.h"
#include "core/mathlib.h"

struct model_t;
struct surface_t;

extern cvar_t sv_gameplayfix_setmodelrealbox;

// The squared distance from p to the surface's nearest point, with that point in `out`, when it is below `best`;
// else `best`, with `out` untouched.
float PR_SurfaceNearestPoint(const model_t* model, const surface_t* surface, const vec3_t& p, vec3_t* out, float best);

void PF_sv_setmodelindex();
void PF_cl_setmodelindex();
void PF_frameforname();
void PF_frametoname();
void PF_frameduration();
void PF_getsurfacenumpoints();
void PF_getsurfacepoint();
void PF_getsurfacenumtriangles();
void PF_getsurfacetriangle();
void PF_getsurfacenormal();
void PF_getsurfacetexture();
void PF_getsurfacenearpoint();
void PF_getsurfaceclippedpoint();
void PF_getsurfacepointattribute();

// The world's light below a point as a grey colour, 0..1 for normal light; (1, 1, 1) without light data.
void PF_getlight();
