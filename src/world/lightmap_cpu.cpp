/*
 * Computes lightmap texels on the CPU and uploads them. R_UpdateSurfaceLightmap checks whether a
 * surface's styles or lights have changed, has R_BuildLightMap write its texels into the block's
 * CPU copy and widens the block's dirty rectangle. R_UploadLightmap later sends the dirty rows to
 * the texture and resets the rectangle. The `changed` flag is shared with the compute update, so
 * whichever runs first consumes it. The sums go through one static accumulator, so surfaces must
 * be built one at a time.
 */
#include "world/lightmap_cpu.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/numbers.h"
#include "models/model.h"
#include "render/image_barrier.h"
#include "render/staging.h"
#include "render/textures.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "scene/dynamic_lights.h"
#include "world/light_styles.h"
#include "world/lightmap_atlas.h"
#include "world/lightmap_compute.h"
#include "world/view.h"
#include "world/world_cvars.h"

namespace {

// As large as a whole block: red, green, blue per texel.
uint32_t accumulator[LMBLOCK_SIZE * LMBLOCK_SIZE * 3];

// Adds the lights whose bits are set in `dlightbits` to sums already in the accumulator. `rad` is
// what remains of the radius at the surface's plane and `e` the reach within that plane. With
// radius 200, distance 50 and floor 32, `rad` is 150 and `e` 118; a texel 50 units away gains 100
// * 256 times the colour, which is 100 in the final byte.
void R_AddDynamicLights(surface_t* surface) {
    const int w = LightmapWidth(*surface), h = LightmapHeight(*surface);
    const texinfo_t* info = surface->texinfo;
    const bspplane_t* plane = surface->plane;
    for (int i = 0; i < MAX_DLIGHTS; ++i) {
        if (!(surface->dlightbits[i >> 5] & (1u << (i & 31)))) continue;
        const dynamiclight_t& light = cl_dlights[i];
        const float dist = DotProduct(light.origin, plane->normal) - plane->dist;
        const float rad = light.radius - std::fabs(dist);
        if (light.lightfloor > rad) continue;
        const float e = rad - light.lightfloor;
        // The light's origin projected onto the plane. In texture space relative to texturemins,
        // texel x lies at 16 * x.
        const vec3_t impact = light.origin - plane->normal * dist;
        const float local_s = impact[0] * info->vecs[0][0] + impact[1] * info->vecs[0][1] +
                              impact[2] * info->vecs[0][2] + info->vecs[0][3] - surface->texturemins[0];
        const float local_t = impact[0] * info->vecs[1][0] + impact[1] * info->vecs[1][1] +
                              impact[2] * info->vecs[1][2] + info->vecs[1][3] - surface->texturemins[1];
        uint32_t* out = accumulator;
        for (int y = 0; y < h; ++y) {
            int td = std::abs(FloatToInt<int>(local_t - static_cast<float>(16 * y)));
            for (int x = 0; x < w; ++x, out += 3) {
                const int sd = std::abs(FloatToInt<int>(local_s - static_cast<float>(16 * x)));
                // Distance without a square root, the longer side plus half the shorter: 40 and 30
                // give 55, where the exact value is 50.
                const int d = sd > td ? sd + (td >> 1) : td + (sd >> 1);
                if (static_cast<float>(d) >= e) continue;
                const float strength = (rad - static_cast<float>(d)) * 256;
                out[0] += static_cast<uint32_t>(FloatToInt<int>(strength * light.colour[0]));
                out[1] += static_cast<uint32_t>(FloatToInt<int>(strength * light.colour[1]));
                out[2] += static_cast<uint32_t>(FloatToInt<int>(strength * light.colour[2]));
            }
        }
    }
}

// Style 255 ends the list. `cached_dlight` forces one more build after the lights have gone, which
// removes them from the texels.
bool NeedsRebuild(const surface_t* surface) {
    for (int i = 0; i < 4 && surface->styles[i] != 255; ++i)
        if (surface->cached_light[i] != lightstylevalues[surface->styles[i]]) return true;
    return surface->dlightframe == r_frame.framenumber || surface->cached_dlight;
}

// The corner moves first, with the size enlarged to keep the old far edge; then the far edge is
// extended. Rows 100 to 120 joined by a surface at 90 with height 8 give top 90, height 30. In an
// empty rectangle the size stays 0 until the last two lines set it.
void GrowDirtyRect(lightmap_block_t& block, const surface_t* surface) {
    uint16_t* r = block.dirtyrect;
    const int w = LightmapWidth(*surface), h = LightmapHeight(*surface);
    if (surface->light_t < r[1]) {
        if (r[3]) r[3] = static_cast<uint16_t>(r[3] + r[1] - surface->light_t);
        r[1] = static_cast<uint16_t>(surface->light_t);
    }
    if (surface->light_s < r[0]) {
        if (r[2]) r[2] = static_cast<uint16_t>(r[2] + r[0] - surface->light_s);
        r[0] = static_cast<uint16_t>(surface->light_s);
    }
    if (r[2] + r[0] < surface->light_s + w) r[2] = static_cast<uint16_t>(surface->light_s - r[0] + w);
    if (r[3] + r[1] < surface->light_t + h) r[3] = static_cast<uint16_t>(surface->light_t - r[1] + h);
}

void Barrier(VkCommandBuffer cb, VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags src,
             VkAccessFlags dst, VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage) {
    const VkImageMemoryBarrier b = GL_ImageBarrier(image, from, to, src, dst);
    vulkan_globals.vk_cmd_pipeline_barrier(cb, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &b);
}

}  // namespace

// `destination` is the surface's corner within a block, so rows are 4096 bytes apart. Without
// light data in the world the surface becomes full white; with light data but no samples of its
// own, it gets dynamic light only.
void R_BuildLightMap(const model_t* world, surface_t* surface, uint8_t* destination) {
    surface->cached_dlight = surface->dlightframe == r_frame.framenumber;
    const int w = LightmapWidth(*surface), h = LightmapHeight(*surface);
    const size_t size = static_cast<size_t>(w) * h;
    if (world->lightsamples) {
        std::memset(accumulator, 0, size * 3 * sizeof(uint32_t));
        if (const uint8_t* samples = surface->samples) {
            for (int i = 0; i < 4 && surface->styles[i] != 255; ++i) {
                const uint32_t scale = static_cast<uint32_t>(lightstylevalues[surface->styles[i]]);
                surface->cached_light[i] = static_cast<int32_t>(scale);
                // Samples are stored as one full RGB layer per style, so the pointer runs on from
                // layer to layer.
                for (size_t j = 0; j < size * 3; ++j) accumulator[j] += scale * *samples++;
            }
        }
        if (surface->dlightframe == r_frame.framenumber) R_AddDynamicLights(surface);
    } else {
        std::fill_n(accumulator, size * 3, 0xFFFFFFFFu);
    }
    const uint32_t* in = accumulator;
    for (int y = 0; y < h; ++y, destination += LMBLOCK_SIZE * 4) {
        uint8_t* out = destination;
        for (int x = 0; x < w; ++x, in += 3, out += 4) {
            // Sums carry 8 fraction bits: sample 200 at style value 256 is 51200, which gives 200.
            // From 65280, 255 * 256, the byte is held at 255.
            for (int c = 0; c < 3; ++c) out[c] = in[c] >= 65280u ? 255 : static_cast<uint8_t>(in[c] >> 8);
            out[3] = 255;
        }
    }
}

void R_UpdateSurfaceLightmap(surface_t* surface) {
    if (surface->flags & SURF_NOLIGHTMAP || surface->lightmapblock < 0) return;
    if (!NeedsRebuild(surface)) return;
    // Returning before the cached values are updated leaves a style change pending until r_dynamic
    // is on again.
    if (r_dynamic.value == 0) return;
    lightmap_block_t& block = lightmap_blocks[surface->lightmapblock];
    block.changed = 1;
    GrowDirtyRect(block, surface);
    const size_t corner = static_cast<size_t>(surface->light_t) * LMBLOCK_SIZE + surface->light_s;
    R_BuildLightMap(cl.worldmodel, surface, block.texels + corner * 4);
}

void R_UploadLightmap(int index, texmgrtexture_t* texture) {
    lightmap_block_t& block = lightmap_blocks[index];
    if (!block.changed) return;
    block.changed = 0;
    const uint32_t top = block.dirtyrect[1], rows = block.dirtyrect[3];
    // Reset even when nothing can be uploaded, so the next change starts from an empty rectangle.
    block.dirtyrect[0] = block.dirtyrect[1] = LMBLOCK_SIZE;
    block.dirtyrect[2] = block.dirtyrect[3] = 0;
    if (rows == 0 || !texture) return;
    R_LightmapWrittenByCpu(index);
    ++r_frame.stats.lightmap_uploads;
    constexpr int ROW_BYTES = LMBLOCK_SIZE * 4;
    VkCommandBuffer staging_cb;
    VkBuffer staging_buffer;
    int32_t offset = 0;
    uint8_t* bytes =
        R_StagingAllocate(static_cast<int32_t>(rows) * ROW_BYTES, 4, &staging_cb, &staging_buffer, &offset);
    // Whole rows are sent, whatever the rectangle's left and width, so the source is one
    // contiguous run: top 90 with 30 rows copies 122880 bytes.
    std::memcpy(bytes, block.texels + static_cast<size_t>(top) * ROW_BYTES, static_cast<size_t>(rows) * ROW_BYTES);
    // The real old layout is given, not UNDEFINED, because the rows outside the copy must keep
    // their texels.
    Barrier(staging_cb, texture->image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
            VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
            VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkBufferImageCopy region = {};
    region.bufferOffset = static_cast<VkDeviceSize>(offset);
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageOffset = {0, static_cast<int32_t>(top), 0};
    region.imageExtent = {LMBLOCK_SIZE, rows, 1};
    vulkan_globals.vk_cmd_copy_buffer_to_image(staging_cb, staging_buffer, texture->image,
                                               VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    Barrier(staging_cb, texture->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
            VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
            VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
}

void R_UploadChangedLightmaps() {
    for (int i = 0; i < static_cast<int>(lightmap_blocks.size()); ++i)
        if (lightmap_blocks[i].changed) R_UploadLightmap(i, lightmap_blocks[i].lightmaptexture);
}

// Flags the texels for upload without rebuilding them. The compute update can still skip a block
// flagged here if its inputs are the same.
void R_MarkAllLightmapsDirty() {
    for (lightmap_block_t& block : lightmap_blocks) {
        block.changed = 1;
        block.dirtyrect[0] = block.dirtyrect[1] = 0;
        block.dirtyrect[2] = block.dirtyrect[3] = LMBLOCK_SIZE;
    }
}
