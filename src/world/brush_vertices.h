// The per-map brush vertex buffer: the head polygon of every surface of every brush model in the client's
// precache list, 28 bytes a vertex (position, texture s and t, lightmap s and t), in device-local memory. Built
// once per map; each frame only indices into it are made.
#pragma once

#include <vulkan/vulkan.h>

struct brushvertexbuffer_t {
    VkBuffer buffer;
    VkDeviceMemory memory;
    VkDeviceSize size;
};

extern brushvertexbuffer_t brush_vertex_buffer;

void R_BuildBrushVertexBuffer();
// Destroys the buffer at once; the caller waited for the device.
void R_DestroyBrushVertexBuffer();
