/*
 * Carries a frame from an empty command buffer to the screen. VID_BeginFrame rebuilds the
 * swapchain if asked, waits for the frame slot's earlier submit and starts recording; after the
 * scene pass, VID_AcquireSwapchainImage opens the UI pass, and VID_EndFrame adds the post-process
 * subpass, submits and presents. Meshes and textures given up during a frame wait in rings that
 * advance at each begun frame, until the GPU has finished with them. A begin that returns true
 * must be followed by VID_EndFrame or VID_AbandonFrame.
 */
#include "render/frame.h"

#include <array>
#include <cstring>
#include <vector>

#include "core/errors.h"
#include "render/canvas.h"
#include "render/device.h"
#include "render/draw.h"
#include "render/dynamic_buffers.h"
#include "render/hooks.h"
#include "render/layouts.h"
#include "render/render_cvars.h"
#include "render/samplers.h"
#include "render/screenshot.h"
#include "render/staging.h"
#include "render/swapchain.h"
#include "render/vid_state.h"

// Steers the deferred deletes: they queue while this is true and destroy at once, after a device
// wait, while it is false.
bool vid_frame_in_progress;
renderpassindex_t vid_current_render_pass = RENDER_PASS_SCENE;

namespace {

// The device goes idle first because submitted frames may still use the swapchain resources about
// to be destroyed.
void RebuildSwapchain() {
    GL_WaitForDeviceIdle();
    VID_DestroySwapchainResources();
    VID_CreateSwapchainResources();
    R_InitSamplers();
}

struct frameslot_t {
    VkCommandBuffer command_buffer;
    VkFence fence;
    bool submitted;
    VkSemaphore acquire_semaphore;
};

struct framestate_t {
    bool recording;        // between a successful VID_BeginFrame and VID_EndFrame
    bool scene_pass_open;  // begun through VID_BeginScenePass and not yet ended
    bool image_acquired;   // the UI pass is open on an acquired image
    std::array<frameslot_t, NUM_FRAME_SLOTS> slots;
    // One for each image, not for each slot: a present may still be waiting on its semaphore when
    // the slot comes round, and is known to be done with it once that image is acquired again.
    std::array<VkSemaphore, MAX_SWAPCHAIN_IMAGES> render_finished;
    int current_slot;
    std::array<std::vector<meshdelete_t>, NUM_FRAME_SLOTS> mesh_deletes;
    std::array<std::vector<texturedelete_t>, NUM_FRAME_SLOTS> texture_deletes;
    int mesh_delete_slot;
    int texture_delete_slot;
};

framestate_t frame;

VkSemaphore CreateSemaphore() {
    VkSemaphoreCreateInfo info = {VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    VkSemaphore semaphore = VK_NULL_HANDLE;
    VK_Check(vkCreateSemaphore(vulkan_globals.device, &info, nullptr, &semaphore), "vkCreateSemaphore");
    return semaphore;
}

void DestroySemaphore(VkSemaphore& semaphore) {
    if (semaphore != VK_NULL_HANDLE) vkDestroySemaphore(vulkan_globals.device, semaphore, nullptr);
    semaphore = VK_NULL_HANDLE;
}

// The slot entered here was filled NUM_FRAME_SLOTS begins ago, by the frame whose fence
// VID_BeginFrame has just waited for, so this must come after that wait. The emptied lists then
// collect the new frame's deletions.
void ProcessDeletions() {
    frame.mesh_delete_slot = (frame.mesh_delete_slot + 1) % NUM_FRAME_SLOTS;
    for (const meshdelete_t& entry : frame.mesh_deletes[frame.mesh_delete_slot]) R_DestroyMeshNow(entry);
    frame.mesh_deletes[frame.mesh_delete_slot].clear();

    frame.texture_delete_slot = (frame.texture_delete_slot + 1) % NUM_FRAME_SLOTS;
    for (const texturedelete_t& entry : frame.texture_deletes[frame.texture_delete_slot]) R_DestroyTextureNow(entry);
    frame.texture_deletes[frame.texture_delete_slot].clear();
}

void FillSceneBeginInfos() {
    vulkanglobals_t& g = vulkan_globals;
    VkClearValue color = {};
    std::memcpy(color.color.float32, g.color_clear_value.data(), sizeof(color.color.float32));
    VkClearValue depth = {};
    depth.depthStencil = {0.0f, 0};
    // Depth starts at 0, so the scene's depth test has to treat larger values as nearer. The third
    // value is counted only with multisampling.
    g.main_clear_values = {color, depth, color};
    for (int i = 0; i < 2; ++i) {
        VkRenderPassBeginInfo& info = g.main_render_pass_begin_infos[i];
        info = {VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
        info.renderPass = g.main_render_pass;
        info.framebuffer = vid_swapchain.main_framebuffers[i];
        info.renderArea = {{0, 0}, {static_cast<uint32_t>(vid.width), static_cast<uint32_t>(vid.height)}};
        info.clearValueCount = g.sample_count != VK_SAMPLE_COUNT_1_BIT ? 3 : 2;
        // The begin infos are used after this function returns, so they must point at the global
        // array and not at a local one.
        info.pClearValues = g.main_clear_values.data();
    }
}

void SetFullViewport(VkCommandBuffer cb) {
    const VkRect2D scissor = {{0, 0}, {static_cast<uint32_t>(vid.width), static_cast<uint32_t>(vid.height)}};
    const VkViewport viewport = {0, 0, static_cast<float>(vid.width), static_cast<float>(vid.height), 0, 1};
    vkCmdSetScissor(cb, 0, 1, &scissor);
    vkCmdSetViewport(cb, 0, 1, &viewport);
}

void DrawPostprocess(VkCommandBuffer cb) {
    vulkanglobals_t& g = vulkan_globals;
    // A clip area that 2D drawing left set must not crop the full-screen pass.
    SetFullViewport(cb);
    // Contrast is held to 1..2, so 0.5 becomes 1 and 3 becomes 2. Gamma is passed on as it is.
    float contrast = vid_contrast.value;
    if (contrast < 1) contrast = 1;
    if (contrast > 2) contrast = 2;
    const float push[2] = {vid_gamma.value, contrast};
    vkCmdNextSubpass(cb, VK_SUBPASS_CONTENTS_INLINE);
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, g.postprocess_pipeline);
    g.vk_cmd_bind_descriptor_sets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, g.postprocess_pipeline.layout.handle, 0, 1,
                                  &vid_swapchain.postprocess_descriptor_set, 0, nullptr);
    // Must follow R_BindPipeline, which may just have filled the push constants with zeros.
    g.vk_cmd_push_constants(cb, g.postprocess_pipeline.layout.handle, VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(push),
                            push);
    g.vk_cmd_draw(cb, 3, 1, 0, 0);
    vkCmdEndRenderPass(cb);
}

void Present() {
    VkPresentInfoKHR info = {VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
    info.waitSemaphoreCount = 1;
    info.pWaitSemaphores = &frame.render_finished[vid_swapchain.current_image];
    info.swapchainCount = 1;
    info.pSwapchains = &vid_swapchain.swapchain;
    info.pImageIndices = &vid_swapchain.current_image;
    // num_acquired counts images taken and not yet handed back, which VID_AcquireSwapchainImage
    // checks against its limit. Results that call for a new swapchain only set vid.restart, and
    // the next VID_BeginFrame acts on it.
    switch (vkQueuePresentKHR(vulkan_globals.queue, &info)) {
        case VK_SUCCESS: --vid_swapchain.num_acquired; break;
        case VK_SUBOPTIMAL_KHR:
            // The image was presented all the same.
            --vid_swapchain.num_acquired;
            vid.restart = true;
            break;
        case VK_ERROR_FULL_SCREEN_EXCLUSIVE_MODE_LOST_EXT: vid.restart = true; break;
        case VK_ERROR_OUT_OF_DATE_KHR:
        case VK_ERROR_SURFACE_LOST_KHR:
            vid.restart = true;
            --vid_swapchain.num_acquired;
            break;
        default: Sys_Error("vkQueuePresentKHR failed");
    }
}

}  // namespace

renderhooks_t render_hooks = {RebuildSwapchain, [] {}};

void VID_CreateFrameSlots() {
    std::array<VkCommandBuffer, NUM_FRAME_SLOTS> buffers;
    VkCommandBufferAllocateInfo allocate = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocate.commandPool = vulkan_instance.command_pool;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = NUM_FRAME_SLOTS;
    VK_Check(vkAllocateCommandBuffers(vulkan_globals.device, &allocate, buffers.data()), "vkAllocateCommandBuffers");
    VkFenceCreateInfo fence = {VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    for (int i = 0; i < NUM_FRAME_SLOTS; ++i) {
        frame.slots[i].command_buffer = buffers[i];
        // The fences start unsignalled, so waiting on a slot that was never submitted would not
        // return. This flag makes the slot's first VID_BeginFrame skip the wait.
        frame.slots[i].submitted = false;
        VK_Check(vkCreateFence(vulkan_globals.device, &fence, nullptr, &frame.slots[i].fence), "vkCreateFence");
    }
}

// Destroys at once what still waits in the rings, so the device must be idle. The command buffers
// are not freed here; they belong to vulkan_instance.command_pool.
void VID_DestroyFrameSlots() {
    for (int i = 0; i < NUM_FRAME_SLOTS; ++i) {
        for (const meshdelete_t& entry : frame.mesh_deletes[i]) R_DestroyMeshNow(entry);
        for (const texturedelete_t& entry : frame.texture_deletes[i]) R_DestroyTextureNow(entry);
    }
    for (frameslot_t& slot : frame.slots)
        if (slot.fence != VK_NULL_HANDLE) vkDestroyFence(vulkan_globals.device, slot.fence, nullptr);
    VID_DestroySwapchainSemaphores();
    frame = {};
}

// num_images must not exceed MAX_SWAPCHAIN_IMAGES. Earlier semaphores have to be destroyed first,
// since their handles are overwritten.
void VID_CreateSwapchainSemaphores(uint32_t num_images) {
    for (frameslot_t& slot : frame.slots) slot.acquire_semaphore = CreateSemaphore();
    for (uint32_t i = 0; i < num_images; ++i) frame.render_finished[i] = CreateSemaphore();
}

void VID_DestroySwapchainSemaphores() {
    for (frameslot_t& slot : frame.slots) DestroySemaphore(slot.acquire_semaphore);
    for (VkSemaphore& semaphore : frame.render_finished) DestroySemaphore(semaphore);
}

bool VID_BeginFrame() {
    vulkanglobals_t& g = vulkan_globals;
    // A resize changes the drawable size at once; drawing on into the old framebuffers would leave them.
    if (VID_SwapchainResourcesValid() && (vid_swapchain.extent.width != static_cast<uint32_t>(vid.width) ||
                                          vid_swapchain.extent.height != static_cast<uint32_t>(vid.height)))
        vid.restart = true;
    if (vid.restart) {
        // Runs before any part of the new frame is recorded. The flag is cleared afterwards, so a
        // request raised during the rebuild is dropped with it.
        render_hooks.RestartVideo();
        vid.restart = false;
    }
    if (!VID_SwapchainResourcesValid()) {
        VID_CreateSwapchainResources();
        // On false no frame was started: the fence, the buffers and the slot number are untouched,
        // and the next call tries again.
        if (!VID_SwapchainResourcesValid()) return false;
    }

    R_SwapDynamicBuffers();
    Draw_ForgetBatch();
    g.device_idle = false;
    // A new command buffer has no pipeline bound. With the old entry left in place, R_BindPipeline
    // could skip a bind that is needed.
    g.current_pipeline = {};

    frameslot_t& slot = frame.slots[frame.current_slot];
    if (slot.submitted) VK_Check(vkWaitForFences(g.device, 1, &slot.fence, VK_TRUE, UINT64_MAX), "vkWaitForFences");
    // From here on only the submit in VID_EndFrame signals the fence, so a frame that is begun and
    // never submitted would make the next wait on it last for ever.
    VK_Check(vkResetFences(g.device, 1, &slot.fence), "vkResetFences");

    R_CollectDynamicBufferGarbage();
    ProcessDeletions();

    g.command_buffer = slot.command_buffer;
    VkCommandBufferBeginInfo begin = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    VK_Check(vkBeginCommandBuffer(g.command_buffer, &begin), "vkBeginCommandBuffer");

    FillSceneBeginInfos();
    frame.recording = true;
    frame.scene_pass_open = false;
    frame.image_acquired = false;
    SetFullViewport(g.command_buffer);
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, g.basic_blend_pipeline[vid_current_render_pass]);
    GL_SetCanvas(CANVAS_NONE);
    return true;
}

bool VID_AcquireSwapchainImage() {
    vulkanglobals_t& g = vulkan_globals;
    // Leaves one image unclaimed: with three images and two held, a third acquire is refused. The
    // acquire below has no timeout and could otherwise block for ever.
    if (vid_swapchain.num_acquired >= static_cast<int>(vid_swapchain.num_images) - 1) return false;
    const VkResult result = vkAcquireNextImageKHR(g.device, vid_swapchain.swapchain, UINT64_MAX,
                                                  frame.slots[frame.current_slot].acquire_semaphore, VK_NULL_HANDLE,
                                                  &vid_swapchain.current_image);
    switch (result) {
        case VK_SUCCESS: break;
        // A suboptimal image is acquired all the same, so the frame goes on and the rebuild waits
        // for the next begin. The errors below yield no image, so no UI pass is opened.
        case VK_SUBOPTIMAL_KHR: vid.restart = true; break;
        case VK_ERROR_OUT_OF_DATE_KHR:
        case VK_ERROR_SURFACE_LOST_KHR:
        case VK_ERROR_FULL_SCREEN_EXCLUSIVE_MODE_LOST_EXT: vid.restart = true; return false;
        default: Sys_Error("Couldn't acquire next image");
    }
    ++vid_swapchain.num_acquired;
    frame.image_acquired = true;

    VkRenderPassBeginInfo& info = g.ui_render_pass_begin_info;
    info = {VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
    info.renderPass = g.ui_render_pass;
    info.framebuffer = vid_swapchain.ui_framebuffers[vid_swapchain.current_image];
    info.renderArea = {{0, 0}, {static_cast<uint32_t>(vid.width), static_cast<uint32_t>(vid.height)}};
    // Render passes do not nest, so the scene pass must have ended before this call.
    vkCmdBeginRenderPass(g.command_buffer, &info, VK_SUBPASS_CONTENTS_INLINE);
    return true;
}

uint32_t VID_AcquiredImage() {
    return vid_swapchain.current_image;
}

// swapchain_acquired is 1 when VID_AcquireSwapchainImage returned true; its UI pass is then still
// open and is closed here. With any other value the caller must have closed its render pass, and
// nothing is presented. Returns the slot of the next frame.
int32_t VID_EndFrame(int32_t swapchain_acquired) {
    vulkanglobals_t& g = vulkan_globals;
    frameslot_t& slot = frame.slots[frame.current_slot];
    Draw_Flush();
    frame.recording = false;
    frame.image_acquired = false;
    frame.scene_pass_open = false;
    // Uploads enter the queue ahead of the frame that reads them, and the mapped writes are
    // flushed before the submit below.
    R_SubmitStagingBuffers();
    R_FlushDynamicBuffers();
    if (swapchain_acquired == 1) {
        DrawPostprocess(g.command_buffer);
        // A copy from an image is not allowed inside a render pass, so it follows DrawPostprocess,
        // which ends the pass.
        R_RecordScreenshotCopy(g.command_buffer, vid_swapchain.images[vid_swapchain.current_image]);
    }
    VK_Check(vkEndCommandBuffer(g.command_buffer), "vkEndCommandBuffer");

    // Only colour output waits for the image to become available; earlier stages may start before
    // that.
    const VkPipelineStageFlags wait_stage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    VkSubmitInfo submit = {VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &g.command_buffer;
    if (swapchain_acquired == 1) {
        submit.waitSemaphoreCount = 1;
        submit.pWaitSemaphores = &slot.acquire_semaphore;
        submit.pWaitDstStageMask = &wait_stage;
        submit.signalSemaphoreCount = 1;
        submit.pSignalSemaphores = &frame.render_finished[vid_swapchain.current_image];
    }
    VK_Check(vkQueueSubmit(g.queue, 1, &submit, slot.fence), "vkQueueSubmit");
    g.device_idle = false;

    if (swapchain_acquired == 1) Present();

    slot.submitted = true;
    frame.current_slot = (frame.current_slot + 1) % NUM_FRAME_SLOTS;
    return frame.current_slot;
}

// begin_info is 0 or 1 and picks one of the two begin infos that FillSceneBeginInfos prepared.
void VID_BeginScenePass(int begin_info) {
    vkCmdBeginRenderPass(vulkan_globals.command_buffer, &vulkan_globals.main_render_pass_begin_infos[begin_info],
                         VK_SUBPASS_CONTENTS_INLINE);
    frame.scene_pass_open = true;
}

bool VID_ScenePassOpen() {
    return frame.scene_pass_open;
}

void VID_EndScenePassRecorded() {
    vkCmdEndRenderPass(vulkan_globals.command_buffer);
    frame.scene_pass_open = false;
}

// A frame given up midway still goes through a submit, so that its slot's fence gets signalled and
// the slot moves on. If an image was acquired it is presented too, which hands it back. With no
// frame being recorded, only the pass and the progress flag are reset.
void VID_AbandonFrame() {
    if (frame.recording) {
        if (frame.image_acquired) {
            VID_EndFrame(1);
        } else {
            if (frame.scene_pass_open) vkCmdEndRenderPass(vulkan_globals.command_buffer);
            VID_EndFrame(0);
        }
    }
    vid_current_render_pass = RENDER_PASS_SCENE;
    vid_frame_in_progress = false;
}

void R_BindPipeline(VkPipelineBindPoint bind_point, const vulkanpipeline_t& pipeline) {
    vulkanglobals_t& g = vulkan_globals;
    // Comes before the early return because callers such as Bind go on to change the texture even
    // when the pipeline stays the same.
    Draw_Flush();
    if (pipeline.handle == g.current_pipeline.handle) return;
    g.vk_cmd_bind_pipeline(g.command_buffer, bind_point, pipeline.handle);
    const VkPushConstantRange& range = pipeline.layout.push_constant_range;
    const VkPushConstantRange& cached = g.current_pipeline.layout.push_constant_range;
    // When stages or size differ from the last layout, the range is filled with zeros so that a
    // shader does not read undefined constants before the first real push. The range must fit in
    // the 128 bytes of zeros.
    if (range.size != 0 && (range.stageFlags != cached.stageFlags || range.size != cached.size)) {
        static const std::array<uint8_t, 128> zeros = {};
        g.vk_cmd_push_constants(g.command_buffer, pipeline.layout.handle, range.stageFlags, range.offset, range.size,
                                zeros.data());
    }
    // cached refers into current_pipeline, so this assignment has to come after the comparison.
    g.current_pipeline = pipeline;
}

// The buffer goes before its heap space is given back, so the space cannot be handed out again
// while a buffer is still bound to it.
void R_DestroyMeshNow(const meshdelete_t& entry) {
    vkDestroyBuffer(vulkan_globals.device, entry.buffer, nullptr);
    if (entry.heap) GL_HeapFree(*entry.family, entry.heap, entry.node, &gpu_memstats.num_vulkan_mesh_allocations);
}

// Framebuffers go before the views they use, views before their image, and the heap space last. A
// texture that never was a render target simply has null handles there.
void R_DestroyTextureNow(const texturedelete_t& entry) {
    VkDevice device = vulkan_globals.device;
    if (entry.frame_buffer != VK_NULL_HANDLE) vkDestroyFramebuffer(device, entry.frame_buffer, nullptr);
    if (entry.target_view != VK_NULL_HANDLE) vkDestroyImageView(device, entry.target_view, nullptr);
    if (entry.view != VK_NULL_HANDLE) vkDestroyImageView(device, entry.view, nullptr);
    if (entry.image != VK_NULL_HANDLE) vkDestroyImage(device, entry.image, nullptr);
    R_FreeDescriptorSet(entry.descriptor_set, vulkan_globals.single_texture_set_layout);
    R_FreeDescriptorSet(entry.storage_descriptor_set, vulkan_globals.single_texture_cs_write_set_layout);
    if (entry.heap) GL_HeapFree(texmgr_heaps, entry.heap, entry.node, &gpu_memstats.num_vulkan_tex_allocations);
}

// Within a frame, commands already recorded may still use the mesh, so it only joins the current
// list. Outside one there is no later point to rely on, so the device is brought to idle and the
// mesh goes at once.
void R_DeferMeshDelete(const meshdelete_t& entry) {
    if (!vid_frame_in_progress) {
        GL_WaitForDeviceIdle();
        R_DestroyMeshNow(entry);
        return;
    }
    frame.mesh_deletes[frame.mesh_delete_slot].push_back(entry);
}

void R_DeferTextureDelete(const texturedelete_t& entry) {
    if (!vid_frame_in_progress) {
        GL_WaitForDeviceIdle();
        R_DestroyTextureNow(entry);
        return;
    }
    // Stays here until ProcessDeletions comes round to this list again, NUM_FRAME_SLOTS begins
    // later.
    frame.texture_deletes[frame.texture_delete_slot].push_back(entry);
}
