/*
 * Walks each texture's linked list of surfaces and turns it into indexed draws in the current
 * command buffer. The two chain walkers bind the per-texture state and feed surfaces to
 * R_BatchSurface, which gathers triangle indices in one file-wide batch; R_FlushBatch then picks
 * the pipeline, uploads the indices and draws. One draw can use only one lightmap and one alpha,
 * so a walker flushes before either changes and once more at the end of a chain. The lists must
 * exist beforehand: R_SetupFrame empties chain 0 and the surface marking refills it.
 */
#include "world/texture_chains.h"

#include <cstring>

#include "core/errors.h"
#include "core/numbers.h"
#include "models/model.h"
#include "render/dynamic_buffers.h"
#include "render/frame.h"
#include "render/textures.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "world/brush_vertices.h"
#include "world/lightmap_atlas.h"
#include "world/lightmap_cpu.h"
#include "world/setup.h"
#include "world/view.h"
#include "world/world_cvars.h"

namespace {

// Whole triangles only, so a full batch holds 65535 indices (21845 triangles): 65536 is not a
// multiple of 3.
struct batch_t {
    uint32_t indices[MAX_BATCH_INDICES];
    int count;
};

batch_t batch;

void BindTexture(uint32_t set, const texmgrtexture_t* texture) {
    vulkanglobals_t& g = vulkan_globals;
    g.vk_cmd_bind_descriptor_sets(g.command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, g.world_pipeline_layout.handle,
                                  set, 1, &texture->descriptor_set, 0, nullptr);
}

// Writes 4 bytes at offset 80, clear of the 64-byte matrix that R_PushViewProjection puts at
// offset 0. A draw takes the value in force when it is recorded, so pending surfaces must be
// flushed before a different alpha is pushed.
void PushAlpha(float alpha) {
    vulkanglobals_t& g = vulkan_globals;
    g.vk_cmd_push_constants(g.command_buffer, g.world_pipeline_layout.handle,
                            g.world_pipeline_layout.push_constant_range.stageFlags, 80, 4, &alpha);
}

void BindBrushVertices() {
    const VkDeviceSize offset = 0;
    vulkan_globals.vk_cmd_bind_vertex_buffers(vulkan_globals.command_buffer, 0, 1, &brush_vertex_buffer.buffer,
                                              &offset);
}

// Binds the pipeline first, so that the chain's textures are bound to the world layout.
void BeginChains() {
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, vulkan_globals.world_pipelines[0]);
    BindBrushVertices();
    BindTexture(2, nulltexture);
    if (r_frame.lightmapsonly) BindTexture(0, greytexture);
}

// A negative block means the surface has no lightmap block; the grey texture takes its place.
texmgrtexture_t* BlockTexture(int block) {
    return block >= 0 ? lightmap_blocks[block].lightmaptexture : greytexture;
}

// An entity alpha of 0 means unset and leaves the choice to the liquid's own setting. Other values
// map 1 to 0.0 and 255 to 1.0, so 128 gives 127 / 254 = 0.5.
float LiquidAlpha(const surface_t* s, const cliententity_t* entity) {
    if (r_frame.lightmapsonly) return 1;
    if (entity && entity->alpha != 0) return static_cast<float>(entity->alpha - 1) / 254.0f;
    float alpha;
    if (s->flags & SURF_LAVA)
        alpha = r_liquid_alphas.lava;
    else if (s->flags & SURF_TELE)
        alpha = r_liquid_alphas.tele;
    else if (s->flags & SURF_SLIME)
        alpha = r_liquid_alphas.slime;
    else
        return r_liquid_alphas.water;
    // Lava, teleporter and slime settings of 0 or less defer to the fallback; the water value is
    // returned above as it is.
    return alpha > 0 ? alpha : r_liquid_alphas.fallback;
}

// Appends a fan that may not fit in one batch: it is split between triangles.
void AppendFan(const surface_t* surface, bool fullbright, bool fence, bool blend, bool depthbias,
               texmgrtexture_t* lightmap) {
    // Indices are absolute positions in the brush vertex buffer, as the draw adds no vertex
    // offset. With first = 100 and 4 vertices the fan is (100, 101, 102), (100, 102, 103).
    const uint32_t first = static_cast<uint32_t>(surface->vbo_firstvert);
    const int n = surface->polygon->numverts;
    for (int i = 2; i < n; ++i) {
        if (batch.count + 3 > MAX_BATCH_INDICES) R_FlushBatch(fullbright, fence, blend, depthbias, lightmap);
        batch.indices[batch.count++] = first;
        batch.indices[batch.count++] = first + static_cast<uint32_t>(i) - 1;
        batch.indices[batch.count++] = first + static_cast<uint32_t>(i);
    }
}

}  // namespace

// Picks the cycle member whose range [animmin, animmax) holds the current tenth of a second modulo
// animtotal. At time 1.25 with animtotal 10, 12 % 10 = 2, so the walk stops at the member with
// animmin <= 2 < animmax. A non-zero entity frame switches to the alternate cycle first, if there
// is one.
maptexture_t* R_TextureAnimation(maptexture_t* base, int frame, double time) {
    if (frame && base->animalternate) base = base->animalternate;
    if (!base->animtotal) return base;
    const double tenths = std::floor(time * 10);
    // Negative, NaN or too large times count as tenth 0, which keeps the conversion in range and
    // the remainder non-negative.
    const int whole = tenths > 0 && tenths < 2147483647.0 ? FloatToInt<int>(tenths) : 0;
    const int relative = whole % base->animtotal;
    int count = 0;
    while (base->animmin > relative || base->animmax <= relative) {
        base = base->animnext;
        if (!base) Sys_Error("R_TextureAnimation: broken cycle");
        if (++count > 100) Sys_Error("R_TextureAnimation: infinite cycle");
    }
    return base;
}

// The state arguments describe the surfaces already pending as well as this one, because a full
// batch is flushed with them. Callers must therefore flush before they change any of them.
void R_BatchSurface(const surface_t* surface, bool fullbright, bool fence, bool blend, bool depthbias,
                    texmgrtexture_t* lightmap) {
    const int needed = R_FanIndexCount(surface->polygon ? surface->polygon->numverts : 0);
    if (needed == 0) return;
    if (needed > MAX_BATCH_INDICES) {
        // A fan too big for any batch tops up what is pending and flushes as often as it must;
        // smaller fans are kept whole in one batch.
        AppendFan(surface, fullbright, fence, blend, depthbias, lightmap);
        return;
    }
    if (batch.count + needed > MAX_BATCH_INDICES) R_FlushBatch(fullbright, fence, blend, depthbias, lightmap);
    AppendFan(surface, fullbright, fence, blend, depthbias, lightmap);
}

// An empty batch returns before any state is bound. The pipeline index is a bit sum: fullbright 1,
// fence 2, blend 4, so a blended fence uses pipeline 6.
void R_FlushBatch(bool fullbright, bool fence, bool blend, bool depthbias, texmgrtexture_t* lightmap) {
    if (batch.count == 0) return;
    vulkanglobals_t& g = vulkan_globals;
    VkCommandBuffer cb = g.command_buffer;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS,
                   g.world_pipelines[(fullbright ? 1 : 0) + (fence ? 2 : 0) + (blend ? 4 : 0)]);
    // The bias is set for every draw, so none leaks from an earlier one. R_SetupViewProjection
    // maps near to 1 and far to 0, so the negative values push a surface away from the viewer.
    if (!depthbias) {
        vkCmdSetDepthBias(cb, 0, 0, 0);
    } else if (g.depth_format == VK_FORMAT_D32_SFLOAT || g.depth_format == VK_FORMAT_D32_SFLOAT_S8_UINT) {
        vkCmdSetDepthBias(cb, -4.0f, 0, -0.125f);
    } else {
        vkCmdSetDepthBias(cb, -1.0f, 0, -0.25f);
    }
    BindTexture(1, r_frame.nolightmaps || !lightmap ? greytexture : lightmap);
    VkBuffer buffer;
    VkDeviceSize offset;
    uint8_t* out = R_IndexAllocate(batch.count * 4, &buffer, &offset);
    std::memcpy(out, batch.indices, static_cast<size_t>(batch.count) * 4);
    g.vk_cmd_bind_index_buffer(cb, buffer, offset, VK_INDEX_TYPE_UINT32);
    g.vk_cmd_draw_indexed(cb, static_cast<uint32_t>(batch.count), 1, 0, 0, 0);
    batch.count = 0;
}

void R_DrawTextureChains(model_t* model, cliententity_t* entity, int chain, float alpha) {
    if (brush_vertex_buffer.buffer == VK_NULL_HANDLE) return;
    const bool blend = alpha < 1;
    // Only models other than the world are biased, so that their faces lose to coplanar world
    // faces.
    const bool depthbias = gl_zfix.value != 0 && model != cl.worldmodel;
    const int frame = entity ? entity->frame : 0;
    BeginChains();
    if (blend) PushAlpha(alpha);
    for (int i = 0; i < model->texturecount; ++i) {
        maptexture_t* texture = model->texturelist[i];
        if (!texture || !texture->chains[chain]) continue;
        // The first surface's flags decide for the whole chain, both here and for the fence
        // pipeline below.
        surface_t* s = static_cast<surface_t*>(texture->chains[chain]);
        if (s->flags & (SURF_TURB | SURF_NOLIGHTMAP | SURF_NOTEXTURE)) continue;
        maptexture_t* shown = R_TextureAnimation(texture, frame, cl.time);
        bool fullbright = false;
        if (gl_fullbrights.value != 0 && shown->fullbrightimage && !r_frame.lightmapsonly) {
            BindTexture(2, shown->fullbrightimage);
            fullbright = true;
        }
        batch.count = 0;
        const bool fence = s->flags & SURF_FENCE;
        if (!r_frame.lightmapsonly) BindTexture(0, shown->baseimage ? shown->baseimage : notexture);
        int block = s->lightmapblock;
        for (; s; s = s->texturechain) {
            // Flush with the old block before taking the new one: the pending indices belong to
            // the old lightmap.
            if (s->lightmapblock != block) {
                R_FlushBatch(fullbright, fence, blend, depthbias, BlockTexture(block));
                block = s->lightmapblock;
            }
            R_BatchSurface(s, fullbright, fence, blend, depthbias, BlockTexture(block));
            ++r_frame.stats.world_drawn;
        }
        R_FlushBatch(fullbright, fence, blend, depthbias, BlockTexture(block));
        if (fullbright) BindTexture(2, nulltexture);
    }
}

void R_DrawLightmappedChains(model_t* model, cliententity_t* entity, int chain) {
    const float alpha = entity && entity->alpha != 0 ? static_cast<float>(entity->alpha - 1) / 254.0f : 1.0f;
    // On the CPU path changed lightmaps are uploaded before the draws that sample them.
    if (r_gpulightmapupdate.value == 0) R_UploadChangedLightmaps();
    R_DrawTextureChains(model, entity, chain, alpha);
}

// Liquids draw without fullbright, fence or depth bias, and each surface may bring its own alpha.
void R_DrawWaterChains(model_t* model, cliententity_t* entity, int chain) {
    if (brush_vertex_buffer.buffer == VK_NULL_HANDLE) return;
    BeginChains();
    for (int i = 0; i < model->texturecount; ++i) {
        maptexture_t* texture = model->texturelist[i];
        if (!texture || !texture->chains[chain]) continue;
        surface_t* s = static_cast<surface_t*>(texture->chains[chain]);
        if (!(s->flags & SURF_TURB)) continue;
        batch.count = 0;
        if (!r_frame.lightmapsonly) {
            texmgrtexture_t* image = texture->warpimage ? texture->warpimage : texture->baseimage;
            BindTexture(0, image ? image : notexture);
        }
        int block = s->lightmapblock;
        float alpha = LiquidAlpha(s, entity);
        if (alpha < 1) PushAlpha(alpha);
        for (; s; s = s->texturechain) {
            // World surfaces set this flag when they are marked visible; other models' surfaces
            // are flagged here as they are drawn.
            if (model != cl.worldmodel) texture->warpdirty = 1;
            const float a = LiquidAlpha(s, entity);
            if (s->lightmapblock != block || a != alpha) {
                // The flush still uses the old alpha and block; pushing the new alpha first would
                // apply it to the pending surfaces.
                R_FlushBatch(false, false, alpha < 1, false, BlockTexture(block));
                alpha = a;
                if (alpha < 1) PushAlpha(alpha);
                block = s->lightmapblock;
            }
            R_BatchSurface(s, false, false, alpha < 1, false, BlockTexture(block));
            ++r_frame.stats.world_drawn;
        }
        if (alpha < 1) PushAlpha(alpha);
        R_FlushBatch(false, false, alpha < 1, false, BlockTexture(block));
    }
}
