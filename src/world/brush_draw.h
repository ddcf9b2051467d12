// Drawing brush entities: doors, platforms, lifts and every other entity whose model is a submodel of the map.
// Their faces that look at the viewer go on texture chain 1 and are drawn by the world's chain drawers under a
// matrix that includes the entity's placing. Also the flat-coloured polygon drawer of the wireframe overlay.
#pragma once

#include "core/mathlib.h"

struct surface_t;
struct surfacepoly_t;

// The view origin in the space of the brush model drawn last.
extern vec3_t localvieworigin;

void R_DrawBrushModel();
// The faces that look at the viewer, as a white wireframe (r_showtris 1 without, 2 with depth test).
void R_DrawBrushModelTris();
// One polygon as a fan in one colour, with the pipeline already bound; polygons under 3 vertices draw nothing.
void R_DrawPolyTris(const surfacepoly_t* polygon, const vec3_t& colour, float alpha);

// The view origin moved into the space of an entity at `origin` turned by `angles`.
vec3_t R_ModelSpaceViewOrigin(const vec3_t& vieworigin, const vec3_t& origin, const vec3_t& angles);
// True when the surface's front is more than 0.01 units towards `localorigin`.
bool R_SurfaceFacesView(const surface_t& surface, const vec3_t& localorigin);
