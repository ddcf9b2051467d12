// Per-frame dynamic buffers: host-visible vertex, index and uniform space that the CPU fills and the GPU reads in
// the same frame, doubled so that the frame being recorded never writes what the GPU may still read. A kind that
// runs out grows; its outgrown pair is released two frame begins later through a three-slot garbage ring.
// Also the fan index buffer, which turns an indexed draw of 3 x (n - 2) indices into a fan of n vertices.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>

constexpr int FAN_INDEX_BUFFER_TRIANGLES = 42;
constexpr uint32_t MAX_UNIFORM_ALLOC = 2048;

void R_InitDynamicVertexBuffers();
void R_InitDynamicIndexBuffers();
void R_InitDynamicUniformBuffers();
void R_InitFanIndexBuffer();
void R_DestroyDynamicBuffers();

unsigned char* R_VertexAllocate(int32_t size, VkBuffer* buffer, VkDeviceSize* buffer_offset);
// The size is raised to a multiple of 4, so every offset is one too.
unsigned char* R_IndexAllocate(int32_t size, VkBuffer* buffer, VkDeviceSize* buffer_offset);
// At most MAX_UNIFORM_ALLOC bytes; bind `descriptor_set` with `dynamic_offset`.
unsigned char* R_UniformAllocate(int32_t size, VkBuffer* buffer, uint32_t* dynamic_offset,
                                 VkDescriptorSet* descriptor_set);

// The frame begin's part: a new dynamic-buffer index with nothing used yet.
void R_SwapDynamicBuffers();
// Flushes the whole mapped range of the three kinds (the frame end's part).
void R_FlushDynamicBuffers();
// Frees the garbage handed over two frame begins ago.
void R_CollectDynamicBufferGarbage();

// The current sizes, for statistics and tests.
uint32_t R_DynamicVertexBufferSize();
uint32_t R_DynamicIndexBufferSize();
uint32_t R_DynamicUniformBufferSize();
