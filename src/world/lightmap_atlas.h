// The lightmap atlas: every lightmapped surface of the loaded brush models packed into 1024 x 1024 blocks, built
// at each map start with its CPU texels, the per-style sample layers, the texel-to-surface map and the 8 x 8 tile
// bounds that the compute update culls lights with. The textures belong to the world model.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>
#include <vector>

struct surface_t;
struct texmgrtexture_t;

constexpr int LMBLOCK_SIZE = 1024;
constexpr int MAX_LIGHTMAP_BLOCKS = 256;
constexpr int LM_TILES = LMBLOCK_SIZE / 8;
constexpr uint32_t LM_NO_SURFACE = 0xFFFFFFFFu;

struct lightmap_block_t {
    texmgrtexture_t* lightmaptexture;
    texmgrtexture_t* indextexture;
    texmgrtexture_t* styletextures[4];
    VkDescriptorSet computeset;
    int32_t changed;
    uint16_t dirtyrect[4];  // l, t, w, h; empty is 1024, 1024, 0, 0
    VkBuffer tilebuffer;
    uint8_t* texels;  // RGBA, rows of 1024 texels
    // The next three are freed once their textures and tile buffer hold them.
    uint8_t* stylelayers[4];  // R, G, B, 0 per texel
    uint32_t* indexmap;
    float* tilebounds;  // 128 x 128 x 6
    int32_t tilerows;   // rows of 8 x 8 tiles that hold surfaces
};

extern std::vector<lightmap_block_t> lightmap_blocks;

// The skyline packer, as data so that it tests alone.
struct lightmapallocator_t {
    int32_t skyline[LMBLOCK_SIZE];
    int32_t numblocks;
    int32_t lastblock;
};

// The block for a w x h rectangle and its corner, appending a block when one is needed (`added` is then true).
// Fatal "AllocBlock: full" past 256 blocks, and at once for a side outside 1..1023 (width) or 1..1024 (height).
int AllocBlock(lightmapallocator_t& allocator, int w, int h, int* x, int* y, bool* added);

// A surface's lightmap size in texels.
inline int LightmapWidth(const surface_t& surface);
inline int LightmapHeight(const surface_t& surface);

// Rebuilds every block, texture, surface polygon, tile bound and the compute data for the models of the client's
// precache list.
void R_BuildLightmaps();
// Frees the blocks' heap memory and GPU objects that the atlas owns (not the textures: the world model has them).
void R_FreeLightmapBlocks();

// The number of lightmapped surfaces counted at the last build, and the surfaces in record order.
extern std::vector<surface_t*> lightmap_surfaces;

#include "models/model.h"

inline int LightmapWidth(const surface_t& surface) {
    return (surface.extents[0] >> 4) + 1;
}
inline int LightmapHeight(const surface_t& surface) {
    return (surface.extents[1] >> 4) + 1;
}
