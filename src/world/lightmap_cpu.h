// Lightmaps built on the CPU: a surface's texels from its samples weighted by the light styles plus the dynamic
// lights marked on it, and the upload of a block's changed rows. The compute path (lightmap_compute) replaces
// the per-frame part when `r_gpulightmapupdate` is on.
#pragma once

#include <cstdint>

struct model_t;
struct surface_t;
struct texmgrtexture_t;

// Fills the surface's rectangle of texels; `destination` is its first texel, rows 1024 texels apart.
void R_BuildLightMap(const model_t* world, surface_t* surface, uint8_t* destination);
// Rebuilds a visible surface whose styles or dynamic lights changed, and grows its block's dirty rectangle.
void R_UpdateSurfaceLightmap(surface_t* surface);
// Copies the dirty rows of a changed block into its texture.
void R_UploadLightmap(int block, texmgrtexture_t* texture);
// Every changed block, before a model's chains are drawn.
void R_UploadChangedLightmaps();
// Marks every block wholly dirty and changed, so that the next CPU frame replaces what the compute path drew.
void R_MarkAllLightmapsDirty();
