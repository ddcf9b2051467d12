// Frame slots: every frame is recorded into one of two slots, so the CPU records frame N+1 while the GPU still
// runs frame N. `VID_BeginFrame` waits for the slot's previous use, frees what that use kept alive and starts
// recording; `VID_EndFrame` draws the postprocess pass, submits and presents. Objects that a recorded frame may
// still use are queued on the slot's deletion lists while a frame is in progress and destroyed two begins later.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>

#include "render/gpu_heap.h"
#include "render/vulkan_globals.h"

constexpr int NUM_FRAME_SLOTS = 2;
constexpr int MAX_DEFERRED_DELETES = 4096;

enum renderpassindex_t : int { RENDER_PASS_SCENE = 0, RENDER_PASS_UI = 1 };

struct meshdelete_t {
    VkBuffer buffer;
    gpuheap_t* heap;
    gpuheapnode_t* node;
    gpuheapfamily_t* family;
};

struct texturedelete_t {
    VkImage image;
    VkImageView target_view;  // may be null
    VkImageView view;
    VkFramebuffer frame_buffer;  // may be null
    VkDescriptorSet descriptor_set;
    VkDescriptorSet storage_descriptor_set;  // may be null
    gpuheap_t* heap;
    gpuheapnode_t* node;
};

// Set by the screen update from before VID_BeginFrame to after VID_EndFrame.
extern bool vid_frame_in_progress;
// The render pass that the frame's 2D drawing last used; the next frame begins with its blend pipeline.
extern renderpassindex_t vid_current_render_pass;

void VID_CreateFrameSlots();
void VID_DestroyFrameSlots();
// One acquire semaphore per frame slot and one render-finished semaphore per swapchain image.
void VID_CreateSwapchainSemaphores(uint32_t num_images);
void VID_DestroySwapchainSemaphores();

// False when no swapchain exists: nothing may be recorded this frame.
bool VID_BeginFrame();
// `swapchain_acquired` is 1 when an image was acquired and the UI pass is open; returns the new frame slot.
int32_t VID_EndFrame(int32_t swapchain_acquired);
// Ends the scene pass's place in the frame: acquires a swapchain image and begins the UI pass on it. False when
// none could be acquired (the frame is then ended with 0).
bool VID_AcquireSwapchainImage();
// The acquired image's index, valid between a successful acquisition and the frame end.
uint32_t VID_AcquiredImage();

// Begins the scene render pass with scene begin info 0 or 1 and remembers that it is open.
void VID_BeginScenePass(int begin_info);
bool VID_ScenePassOpen();
// Ends the open scene render pass.
void VID_EndScenePassRecorded();
// Ends the frame that an error cut short, as the error unwinds: with an image acquired it is presented, else any
// open scene pass is ended and the frame submitted without presenting. Nothing when no frame is being recorded.
void VID_AbandonFrame();

// Binds through the bound-pipeline cache, zero-filling a changed push-constant range.
void R_BindPipeline(VkPipelineBindPoint bind_point, const vulkanpipeline_t& pipeline);

// Destroy now after a wait for the device when no frame is being recorded, else two frame begins later.
void R_DeferMeshDelete(const meshdelete_t& entry);
void R_DeferTextureDelete(const texturedelete_t& entry);
void R_DestroyMeshNow(const meshdelete_t& entry);
void R_DestroyTextureNow(const texturedelete_t& entry);
