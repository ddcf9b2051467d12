// The per-frame warp of liquid textures: every liquid texture drawn this frame gets its rippled image redrawn
// into its 512 x 512 warp target, by a compute shader or by a distorted grid in the warp render pass, and the
// target's four smaller mip levels are rebuilt by blits. Nothing changes while the game is paused.
#pragma once

struct maptexture_t;

// Entry i is 8 x sin(2 pi i / 256) to six decimals.
float R_Turbulence(int index);
// Inside the frame's command buffer, before the scene render pass.
void R_UpdateWaterWarp();
// The render-pass path for one texture; `step` is the grid spacing in the 128 x 128 warp space.
void R_DrawWarpToTarget(maptexture_t* texture, float step);
