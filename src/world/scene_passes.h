// The recording of the scene render pass: world, opaque entities, sky, liquids, translucent entities,
// particles, the view model and the debug overlays, in that order.
#pragma once

void R_RenderScene();
// The viewport of the view rectangle with this depth range.
void R_SetViewport(float mindepth, float maxdepth);
