/*
 * Redraws the warp target of each liquid texture flagged dirty and rebuilds its smaller mip
 * levels. R_UpdateWaterWarp gathers the flagged textures in `collected`, fills level 0 of each by
 * compute or by a render pass, blits the lower levels from it, and hands the images back ready for
 * sampling. Image transitions pile up in `barriers` until IssueBarriers records them as one batch
 * and empties the list. Everything goes into the frame's current command buffer and must be
 * recorded outside a render pass, since dispatches and blits are not allowed inside one.
 */
#include "world/liquid_warp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/numbers.h"
#include "models/model.h"
#include "render/canvas.h"
#include "render/dynamic_buffers.h"
#include "render/frame.h"
#include "render/image_barrier.h"
#include "render/textures.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "world/view.h"
#include "world/world_cvars.h"

namespace {

constexpr int WARP_SIZE = 512;
// The levels measure 512, 256, 128, 64 and 32 texels a side.
constexpr int WARP_LEVELS = 5;
// Turns seconds into table steps: 256 steps take 2 pi seconds, so the ripple repeats about every
// 6.28 seconds.
constexpr double TURB_SCALE = 40.74366543152521;  // 128 / pi

struct warpvertex_t {
    float position[3];
    float st[2];
    uint8_t colour[4];
};

// The table holds exactly one period, so an index masked with 255 wraps without a jump. Entry 0 is
// 0, entry 64 is 8 and entry 192 is -8.
const std::array<float, 256> turbulence = [] {
    std::array<float, 256> table = {};
    for (int i = 0; i < 256; ++i)
        table[static_cast<size_t>(i)] =
            static_cast<float>(std::round(8 * std::sin(2 * 3.14159265358979323846 * i / 256) * 1e6) / 1e6);
    return table;
}();

// Kept across frames so that a steady frame allocates nothing.
std::vector<maptexture_t*> collected;
// Pending transitions. An entry added here takes effect at the next IssueBarriers call, with that
// call's stages, so queue and issue must stay paired.
std::vector<VkImageMemoryBarrier> barriers;

// The mask also wraps negative sums, as -1 & 255 is 255. At time 0 a `v` of 64 reads entry 64 and
// returns 8.
float Turb(double time, double v) {
    return turbulence[static_cast<size_t>(FloatToInt<int64_t>(time * TURB_SCALE + v) & 255)];
}

// A null `memory` leaves just the queued image transitions; an empty queue leaves just the memory
// barrier, which is how BuildMipLevels uses it.
void IssueBarriers(VkPipelineStageFlags src, VkPipelineStageFlags dst, const VkMemoryBarrier* memory) {
    vulkan_globals.vk_cmd_pipeline_barrier(vulkan_globals.command_buffer, src, dst, 0, memory ? 1 : 0, memory, 0,
                                           nullptr, static_cast<uint32_t>(barriers.size()), barriers.data());
    barriers.clear();
}

void CollectFrom(model_t* model) {
    for (int i = 0; i < model->texturecount; ++i) {
        maptexture_t* t = model->texturelist[i];
        // Models can share a texture. A second entry would warp it twice and queue its transitions
        // twice, so the list is searched first.
        if (t && t->warpimage && t->warpdirty && std::find(collected.begin(), collected.end(), t) == collected.end())
            collected.push_back(t);
    }
}

// Every built brush model's flagged textures: brush entities warp their liquids too.
void CollectWarpTextures() {
    // Drops the previous frame's pointers, which may be stale after a map change, but keeps the
    // capacity.
    collected.clear();
    for (int i = 1; i < MAX_MODELS; ++i) {
        model_t* model = cl.modelprecache[i];
        if (model && model->modeltype == MODEL_BRUSH && model->name[0] != '*') CollectFrom(model);
    }
}

// Falls back to the grey texture, so that the descriptor set bound by either path has an image to
// sample.
const texmgrtexture_t* Source(const maptexture_t* texture) {
    if (r_frame.lightmapsonly || !texture->baseimage) return greytexture;
    return texture->baseimage;
}

// The target is written as a storage image and must already be in the general layout, which the
// first barrier batch in R_UpdateWaterWarp sees to.
void WarpByCompute(maptexture_t* texture) {
    vulkanglobals_t& g = vulkan_globals;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_COMPUTE, g.cs_tex_warp_pipeline);
    const VkDescriptorSet sets[2] = {Source(texture)->descriptor_set, texture->warpimage->storage_descriptor_set};
    g.vk_cmd_bind_descriptor_sets(g.command_buffer, VK_PIPELINE_BIND_POINT_COMPUTE,
                                  g.cs_tex_warp_pipeline_layout.handle, 0, 2, sets, 0, nullptr);
    const float time = static_cast<float>(cl.time);
    g.vk_cmd_push_constants(g.command_buffer, g.cs_tex_warp_pipeline_layout.handle, VK_SHADER_STAGE_COMPUTE_BIT, 0, 4,
                            &time);
    // 512 / 8 gives 64 groups along each axis, one for every 8 x 8 block of texels. The divisor
    // has to match the shader's group size.
    vkCmdDispatch(g.command_buffer, WARP_SIZE / 8, WARP_SIZE / 8, 1);
}

// Goes level by level over all textures, not texture by texture, so that a single barrier per
// level serves them all. Level 1 is blitted from 512 to 256 texels, level 4 from 64 to 32.
void BuildMipLevels() {
    VkCommandBuffer cb = vulkan_globals.command_buffer;
    for (int level = 1; level < WARP_LEVELS; ++level) {
        const int32_t from = WARP_SIZE >> (level - 1), to = WARP_SIZE >> level;
        for (maptexture_t* t : collected) {
            VkImageBlit blit = {};
            blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, static_cast<uint32_t>(level - 1), 0, 1};
            blit.srcOffsets[1] = {from, from, 1};
            blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, static_cast<uint32_t>(level), 0, 1};
            blit.dstOffsets[1] = {to, to, 1};
            vkCmdBlitImage(cb, t->warpimage->image, VK_IMAGE_LAYOUT_GENERAL, t->warpimage->image,
                           VK_IMAGE_LAYOUT_GENERAL, 1, &blit, VK_FILTER_LINEAR);
        }
        // Each level is the source of the next, so its writes must be visible before the next
        // round. The last level is read by no blit, and the caller's final transition waits for
        // it.
        if (level < WARP_LEVELS - 1) {
            VkMemoryBarrier memory = {VK_STRUCTURE_TYPE_MEMORY_BARRIER};
            memory.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
            memory.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
            IssueBarriers(VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, &memory);
        }
    }
}

}  // namespace

float R_Turbulence(int index) {
    return turbulence[static_cast<size_t>(index & 255)];
}

// Opens and closes its own render pass. `step` must be positive, or the loops below never end.
void R_DrawWarpToTarget(maptexture_t* texture, float step) {
    vulkanglobals_t& g = vulkan_globals;
    VkCommandBuffer cb = g.command_buffer;
    VkRenderPassBeginInfo begin = {VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
    begin.renderPass = g.warp_render_pass;
    begin.framebuffer = texture->warpimage->frame_buffer;
    begin.renderArea = {{0, 0}, {WARP_SIZE, WARP_SIZE}};
    vkCmdBeginRenderPass(cb, &begin, VK_SUBPASS_CONTENTS_INLINE);
    // Bound first, so that the projection goes to this pipeline's layout.
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, g.raster_tex_warp_pipeline);
    GL_SetCanvas(CANVAS_WARP);
    // The warp space is the whole target, whatever the window's size.
    const VkViewport viewport = {0, 0, WARP_SIZE, WARP_SIZE, 0, 1};
    const VkRect2D scissor = {{0, 0}, {WARP_SIZE, WARP_SIZE}};
    vkCmdSetViewport(cb, 0, 1, &viewport);
    vkCmdSetScissor(cb, 0, 1, &scissor);
    const VkDescriptorSet set = Source(texture)->descriptor_set;
    g.vk_cmd_bind_descriptor_sets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, g.basic_pipeline_layout.handle, 0, 1, &set, 0,
                                  nullptr);
    const double time = cl.time;
    int rows = 0;
    // The extra 0.01 keeps the row at 128 when repeated addition lands slightly above it. A step
    // of 16 gives 9 rows, from 0 to 128. The vertex loop adds up `t` the same way, so the count
    // fits the allocation.
    for (float t = 0; t < 128.01f; t += step) ++rows;
    for (float x0 = 0; x0 < 128; x0 += step) {
        const float x1 = x0 + step;
        VkBuffer buffer;
        VkDeviceSize offset;
        // Each column is a separate strip with two vertices per row: 9 rows need 18 vertices of 24
        // bytes, 432 in all.
        auto* v = reinterpret_cast<warpvertex_t*>(
            R_VertexAllocate(rows * 2 * static_cast<int>(sizeof(warpvertex_t)), &buffer, &offset));
        int k = 0;
        float t = 0;
        for (int row = 0; row < rows; ++row, t += step) {
            for (const float x : {x0, x1}) {
                warpvertex_t& out = v[k++];
                out.position[0] = x;
                out.position[1] = t;
                out.position[2] = 0;
                // The shift of s depends on the row and that of t on the column. Doubling the
                // coordinate spreads 0 to 128 over all 256 entries, so the ripple meets itself at
                // the target's edges. At time 0, row 32 reads entry 64 and moves s by 8 / 64 =
                // 0.125.
                out.st[0] = (x + Turb(time, 2.0 * t)) / 64;
                out.st[1] = 1 - (t + Turb(time, 2.0 * x)) / 64;
                std::memset(out.colour, 255, 4);
            }
        }
        g.vk_cmd_bind_vertex_buffers(cb, 0, 1, &buffer, &offset);
        g.vk_cmd_draw(cb, static_cast<uint32_t>(k), 1, 0, 0);
    }
    vkCmdEndRenderPass(cb);
    const VkRect2D full = {{0, 0}, {static_cast<uint32_t>(vid.width), static_cast<uint32_t>(vid.height)}};
    vkCmdSetScissor(cb, 0, 1, &full);
    // The viewport and scissor were set directly, so the canvas state no longer describes the
    // command buffer.
    GL_InvalidateCanvas();
}

void R_UpdateWaterWarp() {
    GL_SetCanvas(CANVAS_NONE);
    // Leaves the dirty flags untouched, so flagged textures are still waiting when the game
    // resumes.
    if (cl.paused) return;
    // The clamp keeps the step between 2 and about 42.7; the default quality of 8 gives 16.
    const int q = std::clamp(FloatToInt<int>(std::floor(r_waterquality.value)), 3, 64);
    const float step = 128.0f / static_cast<float>(q);
    const bool compute = r_waterwarpcompute.value != 0;
    CollectWarpTextures();
    if (collected.empty()) return;
    if (compute) {
        // An undefined old layout discards the contents, which is fine because every level is
        // rewritten.
        for (maptexture_t* t : collected)
            barriers.push_back(GL_ImageBarrier(t->warpimage->image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL,
                                               0, VK_ACCESS_SHADER_WRITE_BIT, 0, WARP_LEVELS));
        // The previous frame may still be sampling the targets.
        IssueBarriers(VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, nullptr);
    }
    for (maptexture_t* t : collected) {
        if (compute)
            WarpByCompute(t);
        else
            R_DrawWarpToTarget(t, step);
        // Levels 1 to 4 become blit destinations. Level 0 is left out because discarding it would
        // lose the fresh warp, and it must be in the general layout by now for the first blit.
        barriers.push_back(GL_ImageBarrier(t->warpimage->image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, 0,
                                           VK_ACCESS_TRANSFER_WRITE_BIT, 1, WARP_LEVELS - 1));
    }
    VkMemoryBarrier memory = {VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    memory.srcAccessMask = compute ? VK_ACCESS_SHADER_WRITE_BIT : VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    memory.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
    // Levels 1-4 were last sampled by the previous frame's fragment shaders.
    IssueBarriers((compute ? VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT : VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT) |
                      VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                  VK_PIPELINE_STAGE_TRANSFER_BIT, &memory);
    BuildMipLevels();
    for (maptexture_t* t : collected) {
        barriers.push_back(GL_ImageBarrier(t->warpimage->image, VK_IMAGE_LAYOUT_GENERAL,
                                           VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                                           VK_ACCESS_SHADER_READ_BIT, 0, WARP_LEVELS));
        // The texture is not warped again until something sets the flag anew.
        t->warpdirty = 0;
    }
    IssueBarriers(VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, nullptr);
}
