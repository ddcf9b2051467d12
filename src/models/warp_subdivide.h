// Liquid surfaces are cut along a grid of `gl_subdivide_size` units when a map loads, so that the warp of their
// texture has enough vertices to ripple. The pieces join the surface's polygon list after its first polygon.
#pragma once

struct surface_t;

// Cuts the polygon of `numverts` positions (three floats each) into grid pieces of `surface`. More than 60
// vertices is fatal.
void R_SubdivideWarpPolygon(surface_t* surface, int numverts, const float* positions);
