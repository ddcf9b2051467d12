// The frame's update of the scripted effects: one walk over the running types frees what expired, moves and
// recolours what lives, emits further effects and trails, collides with the world and hands every survivor to
// its geometry; then the batches are drawn and the particle clock advances.
#pragma once

// The whole frame: update, geometry and drawing (`dt` is clamped to 0..1 by the caller).
void PSys_DrawParticles(double dt);
// The update and geometry alone, into part_geometry (emptied first); what PSys_DrawParticles runs before drawing.
void PSys_UpdateParticles(double dt);
// Re-resolves what depends on the effect types when they changed: default effect, shared draw states, the
// client's effect precache, model effects and surface bindings.
void PSys_RefreshTypes();
