// The lightmaps recomputed on the GPU: a compute shader sums each texel's style layers with the current style
// values and adds the dynamic lights, culled per 8 x 8 tile. This module owns the per-map surface records, tile
// buffers and descriptor sets and the two per-frame uniform buffers (style values and lights).
#pragma once

#include <cstdint>

struct surface_t;

// The two uniform buffers, once at start-up; they stay mapped for the whole run.
void R_CreateLightBuffers();
void R_DestroyLightBuffers();
// The device-local record buffer for `count` surfaces; returns the staging bytes that the caller fills with
// records before the staging buffer is submitted. Null on a dedicated server or for no surfaces.
uint8_t* R_AllocLightmapSurfaceData(int count);
// The 64-byte record of a lightmapped surface.
void R_WriteLightmapSurfaceRecord(uint8_t* out, const surface_t& surface);
// One tile buffer per block of the atlas, in one allocation.
void R_AllocLightmapTileBuffers();
// The block's descriptor set and its tile-bound upload.
void R_SetupLightmapBlockCompute(int block);
void R_FreeLightmapComputeData();
// The CPU path wrote the block's texture: the next compute update must not skip it.
void R_LightmapWrittenByCpu(int block);
// Per frame, before the scene pass: recomputes the blocks whose `changed` flag is set, skipping one whose image
// already holds what the shader would write (no style value changed and no dynamic light then or now).
void R_UpdateLightmapsCompute();
