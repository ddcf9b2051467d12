// Staging uploads: a ring of two host-visible slots through which every upload into device-local memory goes.
// The caller writes its bytes to the returned pointer and records the copy into the returned command buffer; a
// slot is submitted when it runs full, when a frame ends, or before the device is waited on.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>

struct stagingbuffer_t {
    VkBuffer buffer;
    VkCommandBuffer command_buffer;
    VkFence fence;
    int32_t current_offset;
    bool submitted;
    unsigned char* data;
};

// Creates the command pool, command buffers, fences and the buffers of the current staging size, all recording.
void R_InitStagingBuffers();
void R_CreateStagingBuffers();
void R_DestroyStagingBuffers();
// The pool, command buffers and fences, at shutdown.
void R_DestroyStagingCommandObjects();
// `size` bytes aligned to `alignment`; never fails (a request larger than a slot grows both slots).
unsigned char* R_StagingAllocate(int32_t size, int32_t alignment, VkCommandBuffer* command_buffer, VkBuffer* buffer,
                                 int32_t* buffer_offset);
void R_SubmitStagingBuffer(int index);
void R_SubmitStagingBuffers();
void R_WaitStagingBuffer(stagingbuffer_t* staging);
// Submits pending uploads and waits for the whole device, unless it is known to be idle.
void GL_WaitForDeviceIdle();
