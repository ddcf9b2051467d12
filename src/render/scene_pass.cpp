/*
 * Records the step between the 3D scene and the 2D drawing of a frame. GL_EndScenePass flushes
 * pending draws, closes the scene pass, then either places a plain barrier or runs the compute
 * effects through RunScreenEffects. Both paths leave the picture in colour buffer 0, ready as a
 * colour attachment, because the UI framebuffers are built on that buffer. Acquiring the swapchain
 * image comes last and decides whether the UI pass goes ahead.
 */
#include "render/scene_pass.h"

#include "render/canvas.h"
#include "render/draw.h"
#include "render/frame.h"
#include "render/image_barrier.h"
#include "render/render_cvars.h"
#include "render/swapchain.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"

namespace {

// Must be recorded outside a render pass, since it dispatches compute work. The old contents of
// buffer 0 are discarded through the UNDEFINED layout, which is fine because the dispatch covers
// the whole view. The layouts set here must match those written into the descriptor set by
// CreateDescriptorSets.
void RunScreenEffects(const scenepassend_t& frame) {
    vulkanglobals_t& g = vulkan_globals;
    VkCommandBuffer cb = g.command_buffer;
    // The previous frame's UI pass wrote colour buffer 0; its layout change is a write after that one.
    const VkImageMemoryBarrier before[2] = {
        GL_ImageBarrier(g.color_buffers[0], VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL,
                        VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_WRITE_BIT),
        GL_ImageBarrier(g.color_buffers[1], VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                        VK_ACCESS_SHADER_READ_BIT),
    };
    g.vk_cmd_pipeline_barrier(cb, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                              0, 0, nullptr, 0, nullptr, 2, before);
    GL_SetCanvas(CANVAS_NONE);

    // Below 2 only the warp is wanted, so the plain pipeline is enough. From 2 up a scaling
    // pipeline runs, in its subgroup variant only if that pipeline was enabled and r_usesops is
    // on.
    const vulkanpipeline_t& pipeline = frame.renderscale < 2 ? g.screen_effects_pipeline
                                       : g.screen_effects_sops && r_usesops.value != 0
                                           ? g.screen_effects_scale_sops_pipeline
                                           : g.screen_effects_scale_pipeline;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_COMPUTE, pipeline);
    g.vk_cmd_bind_descriptor_sets(cb, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline.layout.handle, 0, 1,
                                  &vid_swapchain.screen_effects_descriptor_set, 0, nullptr);
    // The member order and sizes are the shader's push constant layout, 28 bytes without padding.
    // In flags, bit 0 is the warp and bits 1 to 3 are set cumulatively for scales of 2, 4 and 8: a
    // warped view at scale 4 gives 1 | 2 | 4 = 7.
    struct {
        uint32_t clamp[2];
        float rcp[2];
        float aspect;
        float time;
        uint32_t flags;
    } push = {{static_cast<uint32_t>(vid.width - 1), static_cast<uint32_t>(vid.height - 1)},
              {1.0f / static_cast<float>(vid.width), 1.0f / static_cast<float>(vid.height)},
              static_cast<float>(vid.width) / static_cast<float>(vid.height),
              frame.time,
              (frame.waterwarp ? 1u : 0u) | (frame.renderscale >= 2 ? 2u : 0u) | (frame.renderscale >= 4 ? 4u : 0u) |
                  (frame.renderscale >= 8 ? 8u : 0u)};
    g.vk_cmd_push_constants(cb, pipeline.layout.handle, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(push), &push);
    // Rounds up to whole groups of 8 by 8 pixels, so the right and bottom edges are covered: a
    // width of 1366 gives 1373 / 8 = 171 groups, or 1368 pixels.
    vkCmdDispatch(cb, (static_cast<uint32_t>(vid.width) + 7) / 8, (static_cast<uint32_t>(vid.height) + 7) / 8, 1);

    const VkImageMemoryBarrier after = GL_ImageBarrier(
        g.color_buffers[0], VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
        VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT);
    g.vk_cmd_pipeline_barrier(cb, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                              0, 0, nullptr, 0, nullptr, 1, &after);
}

}  // namespace

bool GL_EndScenePass(const scenepassend_t& frame) {
    vulkanglobals_t& g = vulkan_globals;
    Draw_Flush();
    GL_InvalidateCanvas();
    GL_SetCanvas(CANVAS_FULL);
    VID_EndScenePassRecorded();

    if (!frame.waterwarp && frame.renderscale < 2) {
        // No layout changes on this path, so a memory barrier suffices: it makes the scene's
        // colour writes visible to the UI pass, which blends over them.
        VkMemoryBarrier barrier = {VK_STRUCTURE_TYPE_MEMORY_BARRIER};
        barrier.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
        g.vk_cmd_pipeline_barrier(g.command_buffer, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                  VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, 0, 1, &barrier, 0, nullptr, 0,
                                  nullptr);
    } else {
        RunScreenEffects(frame);
    }

    // On failure the current render pass is left unchanged and no UI pipeline is bound.
    if (!VID_AcquireSwapchainImage()) return false;
    vid_current_render_pass = RENDER_PASS_UI;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, g.basic_blend_pipeline[RENDER_PASS_UI]);
    return true;
}
