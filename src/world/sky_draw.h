// Drawing the sky inside the scene: the sky polygons of the world and of brush entities go into the depth and
// stencil buffers (or are filled with a flat colour), and the cube faces they reach are filled with the skybox
// or the two scrolling layers of the classic sky.
#pragma once

struct surfacepoly_t;

void Sky_DrawSky();
// Draws one sky polygon (in world space) with the bound sky pipeline and clips it onto the cube faces.
void Sky_ProcessPoly(const surfacepoly_t* poly, const float colour[3]);
