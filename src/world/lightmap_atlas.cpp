/*
 * Builds the lightmap atlas of a map: every lit surface gets a rectangle in a square block, its
 * texels, a polygon with matching coordinates and, where the compute path has records, a 64-byte
 * record. `R_BuildLightmaps` drives this surface by surface, then makes textures and compute data
 * for each block and drops the CPU copies that are no longer needed. One running number ties a
 * surface to its record, its entry in `lightmap_surfaces` and its texels in the index map. The
 * allocator and `lightmap_blocks` must grow and be cleared together, because the allocator's block
 * number indexes that vector.
 */
#include "world/lightmap_atlas.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "render/staging.h"
#include "render/textures.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "world/lightmap_compute.h"
#include "world/lightmap_cpu.h"
#include "world/view.h"

std::vector<lightmap_block_t> lightmap_blocks;
std::vector<surface_t*> lightmap_surfaces;

namespace {

constexpr size_t BLOCK_TEXELS = static_cast<size_t>(LMBLOCK_SIZE) * LMBLOCK_SIZE;

lightmapallocator_t allocator;

void NewBlock() {
    lightmap_block_t block = {};
    block.texels = static_cast<uint8_t*>(std::calloc(BLOCK_TEXELS, 4));
    for (uint8_t*& layer : block.stylelayers) layer = static_cast<uint8_t*>(std::calloc(BLOCK_TEXELS, 4));
    block.indexmap = static_cast<uint32_t*>(std::malloc(BLOCK_TEXELS * 4));
    // Texels that no surface claims keep this marker, so gaps in the packing are not taken for
    // surface 0.
    std::fill_n(block.indexmap, BLOCK_TEXELS, LM_NO_SURFACE);
    block.tilebounds = static_cast<float*>(std::malloc(LM_TILES * LM_TILES * 6 * sizeof(float)));
    for (int t = 0; t < LM_TILES * LM_TILES; ++t) {
        float* b = block.tilebounds + t * 6;
        // An inverted, empty box: the first surface merged by min and max replaces it entirely.
        b[0] = b[1] = b[2] = FLT_MAX;
        b[3] = b[4] = b[5] = -FLT_MAX;
    }
    if (!block.texels || !block.indexmap || !block.tilebounds) Sys_Error("AllocBlock: out of memory");
    for (uint8_t* layer : block.stylelayers)
        if (!layer) Sys_Error("AllocBlock: out of memory");
    // The rectangle starts empty, with its minimum at the far edge and its maximum still 0.
    block.dirtyrect[0] = block.dirtyrect[1] = LMBLOCK_SIZE;
    lightmap_blocks.push_back(block);
}

// Every brush model of the precache list that owns surfaces (submodels share the world's).
template <typename F>
void ForEachBuiltModel(F visit) {
    for (int i = 1; i < MAX_MODELS; ++i) {
        model_t* model = cl.modelprecache[i];
        if (!model || model->name[0] == '*' || model->modeltype != MODEL_BRUSH) continue;
        visit(model);
    }
}

// The sign of a surfedge gives the direction: 7 means the first vertex of edge 7, -7 its second.
// Negating in 64 bits avoids overflow for the smallest 32-bit value.
const vec3_t& EdgeVertex(const model_t* model, int32_t e) {
    const auto& edge = model->edgelist[e > 0 ? e : -static_cast<int64_t>(e)];
    return model->vertexlist[e > 0 ? edge[0] : edge[1]];
}

void R_CreateSurfaceLightmap(const model_t* model, surface_t* surface, uint32_t number) {
    if (surface->flags & SURF_NOLIGHTMAP) {
        surface->lightmapblock = -1;
        return;
    }
    const int w = LightmapWidth(*surface), h = LightmapHeight(*surface);
    bool added = false;
    surface->lightmapblock = AllocBlock(allocator, w, h, &surface->light_s, &surface->light_t, &added);
    // The new block has to exist before the reference below is taken, as push_back may move the
    // vector's elements.
    if (added) NewBlock();
    lightmap_block_t& block = lightmap_blocks[surface->lightmapblock];
    // Rows of 8-texel tiles in use, rounded up: a rectangle at row 10 with height 5 ends at 15 and
    // needs (15 + 7) / 8 = 2.
    block.tilerows = std::max(block.tilerows, (surface->light_t + h + 7) / 8);
    const size_t corner = static_cast<size_t>(surface->light_t) * LMBLOCK_SIZE + surface->light_s;
    R_BuildLightMap(model, surface, block.texels + corner * 4);
    for (int y = 0; y < h; ++y) std::fill_n(block.indexmap + corner + static_cast<size_t>(y) * LMBLOCK_SIZE, w, number);
    if (!surface->samples) return;
    const uint8_t* samples = surface->samples;
    // The raw samples are packed RGB, one full image per style in sequence, so `samples` simply
    // runs on across styles while each style writes its own RGBA layer at the same rectangle.
    for (int i = 0; i < 4 && surface->styles[i] != 255; ++i) {
        for (int y = 0; y < h; ++y) {
            uint8_t* out = block.stylelayers[i] + (corner + static_cast<size_t>(y) * LMBLOCK_SIZE) * 4;
            for (int x = 0; x < w; ++x, samples += 3, out += 4) {
                out[0] = samples[0];
                out[1] = samples[1];
                out[2] = samples[2];
                out[3] = 0;
            }
        }
    }
}

void R_BuildSurfacePolygon(const model_t* model, surface_t* surface) {
    const int n = surface->numedges;
    // `surfacepoly_t` already contains one vertex of 7 floats, so only n - 1 are added: 4 vertices
    // need 84 bytes beyond the struct.
    const int size = static_cast<int>(sizeof(surfacepoly_t)) + (n > 1 ? n - 1 : 0) * 7 * 4;
    auto* poly = static_cast<surfacepoly_t*>(Hunk_Alloc(size, "unknown"));
    poly->next = surface->polygon;
    poly->numverts = n;
    const texinfo_t* info = surface->texinfo;
    const maptexture_t* texture = info->texture;
    const bool turb = surface->flags & SURF_TURB;
    for (int i = 0; i < n; ++i) {
        const vec3_t& v = EdgeVertex(model, model->surfedgelist[surface->firstedge + i]);
        const float ds = v[0] * info->vecs[0][0] + v[1] * info->vecs[0][1] + v[2] * info->vecs[0][2];
        const float dt = v[0] * info->vecs[1][0] + v[1] * info->vecs[1][1] + v[2] * info->vecs[1][2];
        float* out = poly->verts[i];
        out[0] = v[0];
        out[1] = v[1];
        out[2] = v[2];
        // Turbulent surfaces use the plain projection over 128, without the texinfo offset or the
        // texture's size.
        if (turb) {
            out[3] = ds / 128;
            out[4] = dt / 128;
        } else {
            out[3] = (ds + info->vecs[0][3]) / static_cast<float>(texture->width);
            out[4] = (dt + info->vecs[1][3]) / static_cast<float>(texture->height);
        }
        if (texture->shift > 0) {
            out[3] /= static_cast<float>(2 * texture->shift);
            out[4] /= static_cast<float>(2 * texture->shift);
        }
        // Lightmap coordinates count 16 units to a texel, and 16384 is 16 * 1024. The 8 moves to a
        // texel's centre: a vertex at the texture minimum with light_s = 10 gets 168 / 16384 =
        // 10.5 / 1024. The atlas position must therefore be assigned before the polygon is built.
        out[5] = (ds + info->vecs[0][3] - surface->texturemins[0] + surface->light_s * 16 + 8) / 16384;
        out[6] = (dt + info->vecs[1][3] - surface->texturemins[1] + surface->light_t * 16 + 8) / 16384;
    }
    surface->polygon = poly;
}

// Grows the box of each 8x8 tile the surface's rectangle touches by the bounds of the whole
// surface, not just the part under that tile. Needs the polygon and the atlas position. With
// light_s = 6 and width 4 the last texel is 9, so tiles 0 and 1 are both covered.
void R_AccumulateTileBounds(surface_t* surface) {
    float bounds[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    const surfacepoly_t* poly = surface->polygon;
    for (int i = 0; i < poly->numverts; ++i) {
        for (int k = 0; k < 3; ++k) {
            bounds[k] = std::min(bounds[k], poly->verts[i][k]);
            bounds[3 + k] = std::max(bounds[3 + k], poly->verts[i][k]);
        }
    }
    float* tiles = lightmap_blocks[surface->lightmapblock].tilebounds;
    const int w = LightmapWidth(*surface), h = LightmapHeight(*surface);
    for (int ty = surface->light_t / 8; ty <= (surface->light_t + h - 1) / 8; ++ty) {
        for (int tx = surface->light_s / 8; tx <= (surface->light_s + w - 1) / 8; ++tx) {
            float* b = tiles + (ty * LM_TILES + tx) * 6;
            for (int k = 0; k < 3; ++k) {
                b[k] = std::min(b[k], bounds[k]);
                b[3 + k] = std::max(b[3 + k], bounds[3 + k]);
            }
        }
    }
}

void CreateBlockTextures(int index) {
    lightmap_block_t& block = lightmap_blocks[index];
    // The textures below are made from the finished texels, so nothing is left to upload and the
    // dirty rectangle is empty again. This runs on a dedicated server too, which then stops before
    // making textures.
    block.changed = 0;
    block.dirtyrect[0] = block.dirtyrect[1] = LMBLOCK_SIZE;
    block.dirtyrect[2] = block.dirtyrect[3] = 0;
    if (host_dedicated) return;
    constexpr uint32_t flags = TEXFLAG_LINEAR | TEXFLAG_NOPICMIP;
    char name[64];
    std::snprintf(name, sizeof(name), "lightmap%07i", index);
    block.lightmaptexture = TexMgr_LoadImage(cl.worldmodel, name, LMBLOCK_SIZE, LMBLOCK_SIZE, SRC_LIGHTMAP,
                                             block.texels, "", reinterpret_cast<uintptr_t>(block.texels), flags);
    for (int layer = 0; layer < 4; ++layer) {
        std::snprintf(name, sizeof(name), "lightstyle%d%07i", layer, index);
        block.styletextures[layer] =
            TexMgr_LoadImage(cl.worldmodel, name, LMBLOCK_SIZE, LMBLOCK_SIZE, SRC_RGBA, block.stylelayers[layer], "",
                             reinterpret_cast<uintptr_t>(block.stylelayers[layer]), flags);
    }
    std::snprintf(name, sizeof(name), "surfaceindex%07i", index);
    auto* indexbytes = reinterpret_cast<uint8_t*>(block.indexmap);
    block.indextexture = TexMgr_LoadImage(cl.worldmodel, name, LMBLOCK_SIZE, LMBLOCK_SIZE, SRC_UINT32, indexbytes, "",
                                          reinterpret_cast<uintptr_t>(indexbytes), flags);
}

// The style layers, index map and tile bounds live on in their textures and tile buffer (20 MiB a block); only the
// texels stay for the CPU path.
void ReleaseUploadedLayers(lightmap_block_t& block) {
    for (uint8_t*& layer : block.stylelayers) {
        std::free(layer);
        layer = nullptr;
    }
    std::free(block.indexmap);
    block.indexmap = nullptr;
    std::free(block.tilebounds);
    block.tilebounds = nullptr;
}

}  // namespace

// Packs by skyline: for each column the allocator keeps the height already used, and a rectangle
// goes where the highest column beneath it is lowest. Only the newest block has a skyline; once a
// rectangle does not fit there, a new block is opened and the space left in the old one is given
// up.
int AllocBlock(lightmapallocator_t& a, int w, int h, int* x, int* y, bool* added) {
    *added = false;
    // The position loop stops before LMBLOCK_SIZE - w, so a rectangle of full width would have no
    // position to try. Within these limits an empty block always has room.
    if (w < 1 || w > LMBLOCK_SIZE - 1 || h < 1 || h > LMBLOCK_SIZE) Sys_Error("AllocBlock: full");
    for (int block = a.lastblock; block < MAX_LIGHTMAP_BLOCKS; ++block) {
        if (block == a.numblocks) {
            ++a.numblocks;
            *added = true;
            std::fill(std::begin(a.skyline), std::end(a.skyline), 0);
        }
        int best = LMBLOCK_SIZE, bestx = 0;
        for (int i = 0; i < LMBLOCK_SIZE - w; ++i) {
            int height = 0, j = 0;
            for (; j < w; ++j) {
                // A column at or above the best height cannot improve on it, so the position is
                // dropped. Ties thus keep the leftmost place: with columns 4, 4, 2, 2 and none
                // lower after them, width 2 goes to column 2, and height 3 raises columns 2 and 3
                // to 5.
                if (a.skyline[i + j] >= best) break;
                height = std::max(height, a.skyline[i + j]);
            }
            if (j == w) {
                bestx = i;
                best = height;
            }
        }
        if (best + h > LMBLOCK_SIZE) continue;
        for (int i = 0; i < w; ++i) a.skyline[bestx + i] = best + h;
        a.lastblock = block;
        *x = bestx;
        *y = best;
        return block;
    }
    Sys_Error("AllocBlock: full");
}

// The surfaces in `lightmap_surfaces` belong to their models, so only the list is emptied.
// Resetting the allocator makes the next build start again at block 0.
void R_FreeLightmapBlocks() {
    R_FreeLightmapComputeData();
    for (lightmap_block_t& block : lightmap_blocks) {
        std::free(block.texels);
        for (uint8_t* layer : block.stylelayers) std::free(layer);
        std::free(block.indexmap);
        std::free(block.tilebounds);
    }
    lightmap_blocks.clear();
    lightmap_surfaces.clear();
    allocator = {};
}

void R_BuildLightmaps() {
    // Work already submitted may still use the resources released next, so the device has to
    // finish first.
    if (vulkan_globals.device != VK_NULL_HANDLE) GL_WaitForDeviceIdle();
    r_frame.framenumber = 1;  // no surface counts as lit by a dynamic light while building
    R_FreeLightmapBlocks();

    // Counts before allocating. Surfaces without a lightmap are included here but get no number
    // later, so the total is an upper bound for the records.
    int total = 0;
    ForEachBuiltModel([&](model_t* model) { total += model->surfacecount; });
    uint8_t* records = R_AllocLightmapSurfaceData(total);

    uint32_t number = 0;
    ForEachBuiltModel([&](model_t* model) {
        for (int i = 0; i < model->surfacecount; ++i) {
            surface_t* surface = &model->surfacelist[i];
            if (surface->flags & SURF_NOLIGHTMAP) {
                surface->lightmapblock = -1;
                continue;
            }
            // The order matters: the lightmap step assigns the atlas position, the polygon uses it
            // for its coordinates, and the tile bounds read the polygon's vertices.
            R_CreateSurfaceLightmap(model, surface, number);
            R_BuildSurfacePolygon(model, surface);
            R_AccumulateTileBounds(surface);
            if (records) R_WriteLightmapSurfaceRecord(records + static_cast<size_t>(number) * 64, *surface);
            lightmap_surfaces.push_back(surface);
            ++number;
        }
    });

    // Runs after all surfaces are placed, when the number of blocks is final.
    R_AllocLightmapTileBuffers();
    for (int i = 0; i < static_cast<int>(lightmap_blocks.size()); ++i) {
        CreateBlockTextures(i);
        R_SetupLightmapBlockCompute(i);
        // Comes last for each block, since texture creation reads the layers and index map freed
        // here.
        ReleaseUploadedLayers(lightmap_blocks[i]);
    }
    // A block counts as 64 lightmaps of the standard size, so two blocks are reported as 128.
    if (lightmap_blocks.size() > 1)
        Con_DWarning("%i lightmaps exceeds standard limit of 64.\n", static_cast<int>(lightmap_blocks.size()) * 64);
}
