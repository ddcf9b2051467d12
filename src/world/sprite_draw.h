// Drawing sprite entities (explosions, flames, bubbles): one textured quad per entity in the per-frame vertex
// buffer, placed by the sprite's orientation type (sprite_frames.h), through the sprite pipeline.
#pragma once

void R_DrawSpriteModel();
// The quad's outline for r_showtris 1 (no depth test) or 2 (depth tested).
void R_DrawSpriteModelTris();
