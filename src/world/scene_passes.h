// The recording of the scene render pass: world, opaque entities, sky, liquids, translucent entities,
// particles, the view model and the debug overlays, in that order.
#pragma once

struct cliententity_t;

void R_RenderScene();
// The viewport of the view rectangle with this depth range.
void R_SetViewport(float mindepth, float maxdepth);
// Draws the entity by its model's type, as `r_frame.drawentity`; the view entity with 0.3 times its pitch.
void R_DrawEntity(cliententity_t* entity);
// The same for the wireframe overlay.
void R_DrawEntityTris(cliententity_t* entity);
// The view model is drawn: enabled, no chase camera, the player visible and alive.
bool R_ViewModelShown();
