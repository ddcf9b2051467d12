/*
 * Holds two sets of host-visible Vulkan vertex and index buffers and records the draws for the
 * batches in part_geometry. PSys_BeginScene switches to the other set and lends its mapped memory
 * to the geometry code, with GrowGeometry as the callback for more room. The draw functions read
 * that same set, so they belong after the geometry is written and before the next PSys_BeginScene.
 */
#include "effects/effect_batches.h"

#include <vulkan/vulkan.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "effects/effect_geometry.h"
#include "platform/system.h"
#include "render/frame.h"
#include "render/gpu_heap.h"
#include "render/textures.h"
#include "render/vulkan_globals.h"

namespace {

// An all-zero record means that no buffer exists. capacity counts elements, not bytes, and mapped
// stays valid until DestroyBuffer.
struct partbuffer_t {
    VkBuffer buffer;
    vulkanmemory_t memory;
    void* mapped;
    uint32_t capacity;
};

struct partbufferset_t {
    partbuffer_t vertices;
    partbuffer_t indices;
};

std::array<partbufferset_t, 2> sets;
int currentset;

// Creates, binds and maps a buffer with its own memory, and leaves it mapped. The capacity field
// is left to the caller.
void CreateBuffer(partbuffer_t& b, VkDeviceSize bytes, VkBufferUsageFlags usage) {
    const VkDevice device = vulkan_globals.device;
    VkBufferCreateInfo info = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = bytes;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VK_Check(vkCreateBuffer(device, &info, nullptr, &b.buffer), "vkCreateBuffer");
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(device, b.buffer, &requirements);
    VkMemoryAllocateInfo allocate = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    // The driver may ask for more memory than the buffer's nominal size, so its figure is used.
    allocate.allocationSize = requirements.size;
    // Coherent memory needs no flush before the frame is submitted.
    allocate.memoryTypeIndex = GL_MemoryTypeFromProperties(
        requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
        VK_MEMORY_PROPERTY_HOST_CACHED_BIT);
    R_AllocateVulkanMemory(b.memory, allocate, MEMORY_HOST, nullptr);
    VK_Check(vkBindBufferMemory(device, b.buffer, b.memory.handle, 0), "vkBindBufferMemory");
    VK_Check(vkMapMemory(device, b.memory.handle, 0, VK_WHOLE_SIZE, 0, &b.mapped), "vkMapMemory");
}

// Does nothing for a buffer that was never created, and clears the record afterwards so that a
// repeated call has no effect.
void DestroyBuffer(partbuffer_t& b) {
    if (b.buffer == VK_NULL_HANDLE) return;
    vkUnmapMemory(vulkan_globals.device, b.memory.handle);
    R_FreeVulkanMemory(b.memory, nullptr);
    vkDestroyBuffer(vulkan_globals.device, b.buffer, nullptr);
    b = {};
}

// Replaces the buffer by one of the new capacity, keeping `used` bytes of its contents.
void Grow(partbuffer_t& b, uint32_t capacity, uint32_t elementsize, VkBufferUsageFlags usage, size_t used,
          const char* what) {
    partbuffer_t fresh = {};
    // Widened before multiplying, so a large capacity does not wrap at 32 bits.
    const VkDeviceSize bytes = static_cast<VkDeviceSize>(capacity) * elementsize;
    Sys_Printf("Reallocating BRU particle %s buffer (%u KB)\n", what, static_cast<unsigned>(bytes / 1024));
    CreateBuffer(fresh, bytes, usage);
    fresh.capacity = capacity;
    // The old buffer has to outlive this copy; on the first growth there is none to copy from.
    if (b.mapped && used) std::memcpy(fresh.mapped, b.mapped, used);
    DestroyBuffer(b);
    b = fresh;
}

// Makes room for the given totals of vertices and indices, not for additional amounts. Only the
// elements counted in g so far are carried over.
void GrowGeometry(partgeometry_t& g, uint32_t vertices, uint32_t indices) {
    partbufferset_t& set = sets[currentset];
    if (set.vertices.capacity < vertices) {
        // Doubling keeps reallocations rare: a capacity of 100000 becomes 200000 when 100001 are
        // needed, but 250000 when 250000 are needed. An empty buffer starts at 100000 or more.
        const uint32_t capacity = std::max({set.vertices.capacity * 2, 100000u, vertices});
        Grow(set.vertices, capacity, sizeof(drawvertex_t), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT,
             static_cast<size_t>(g.numvertices) * sizeof(drawvertex_t), "vertex");
    }
    if (set.indices.capacity < indices) {
        const uint32_t capacity = std::max({set.indices.capacity * 2, 150000u, indices});
        Grow(set.indices, capacity, sizeof(uint16_t), VK_BUFFER_USAGE_INDEX_BUFFER_BIT,
             static_cast<size_t>(g.numindices) * sizeof(uint16_t), "index");
    }
    // Either buffer may have moved, so pointers taken from g before the call must not be used
    // afterwards.
    g.vertices = static_cast<drawvertex_t*>(set.vertices.mapped);
    g.vertexcapacity = set.vertices.capacity;
    g.indices = static_cast<uint16_t*>(set.indices.mapped);
    g.indexcapacity = set.indices.capacity;
}

}  // namespace

// The result is the pass in which PSys_DrawBatches draws the mode: 4, 5 and 6 come first, then 0
// and 1, then 2, 3 and 7. Modes outside the table go to the middle pass.
int PSys_BlendClass(int blendmode) {
    constexpr int classes[8] = {1, 1, 2, 2, 0, 0, 0, 2};
    return blendmode >= 0 && blendmode < 8 ? classes[blendmode] : 1;
}

void PSys_BeginScene() {
    // Alternating leaves the previous scene's buffers untouched while this one is written. A set
    // that has never grown supplies null pointers and zero capacity.
    currentset = 1 - currentset;
    partgeometry_t& g = part_geometry;
    const partbufferset_t& set = sets[currentset];
    g.vertices = static_cast<drawvertex_t*>(set.vertices.mapped);
    g.vertexcapacity = set.vertices.capacity;
    g.indices = static_cast<uint16_t*>(set.indices.mapped);
    g.indexcapacity = set.indices.capacity;
    g.grow = GrowGeometry;
    PSys_BeginGeometry(g);
}

void PSys_DrawBatches() {
    partgeometry_t& g = part_geometry;
    if (g.batches.empty() || vulkan_globals.device == VK_NULL_HANDLE) return;
    const partbufferset_t& set = sets[currentset];
    if (set.vertices.buffer == VK_NULL_HANDLE || set.indices.buffer == VK_NULL_HANDLE) return;
    vulkanglobals_t& v = vulkan_globals;
    const VkCommandBuffer cb = v.command_buffer;
    const float nofog[4] = {0, 0, 0, 0};
    // Zeroes the 16 bytes at offset 64 of the push constants once for the batches below.
    v.vk_cmd_push_constants(cb, v.basic_pipeline_layout.handle, v.basic_pipeline_layout.push_constant_range.stageFlags,
                            64, sizeof nofog, nofog);
    // Scanning the whole list in each pass groups the blend classes while keeping the list order
    // within a class.
    for (int pass = 0; pass < 3; ++pass) {
        for (const partbatch_t& b : g.batches) {
            if (PSys_BlendClass(b.blendmode) != pass || b.indexcount == 0) continue;
            // Line batches use their own pipelines and are left out when the device lacks
            // non-solid fill.
            if (b.lines && !v.non_solid_fill) continue;
            // The clamp keeps the pipeline index in range. Line pipelines follow the filled ones,
            // so a line batch adds NUM_PARTICLE_BLEND_MODES to its mode.
            const int mode = std::clamp(b.blendmode, 0, NUM_PARTICLE_BLEND_MODES - 1);
            R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS,
                           v.fte_particle_pipelines[(b.lines ? NUM_PARTICLE_BLEND_MODES : 0) + mode]);
            texmgrtexture_t* tex = b.lines || !b.texture ? whitetexture : b.texture;
            const VkDeviceSize zero = 0;
            v.vk_cmd_bind_index_buffer(cb, set.indices.buffer, 0, VK_INDEX_TYPE_UINT16);
            v.vk_cmd_bind_vertex_buffers(cb, 0, 1, &set.vertices.buffer, &zero);
            v.vk_cmd_bind_descriptor_sets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, v.basic_pipeline_layout.handle, 0, 1,
                                          &tex->descriptor_set, 0, nullptr);
            // Indices are 16 bits and relative to the batch; the vertex offset lets the buffer
            // exceed 65536 vertices. Index 5 with firstvertex 70000 reads vertex 70005.
            v.vk_cmd_draw_indexed(cb, b.indexcount, 1, b.firstindex, static_cast<int32_t>(b.firstvertex), 0);
        }
    }
}

// Draws the batches in list order with the caller's pipeline, line batches included. It binds no
// textures and sets no push constants, so whatever the pipeline needs of these must be bound
// beforehand.
void PSys_DrawBatchesWith(const vulkanpipeline_t& pipeline) {
    const partgeometry_t& g = part_geometry;
    if (g.batches.empty() || vulkan_globals.device == VK_NULL_HANDLE) return;
    const partbufferset_t& set = sets[currentset];
    if (set.vertices.buffer == VK_NULL_HANDLE || set.indices.buffer == VK_NULL_HANDLE) return;
    vulkanglobals_t& v = vulkan_globals;
    const VkCommandBuffer cb = v.command_buffer;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    const VkDeviceSize zero = 0;
    v.vk_cmd_bind_index_buffer(cb, set.indices.buffer, 0, VK_INDEX_TYPE_UINT16);
    v.vk_cmd_bind_vertex_buffers(cb, 0, 1, &set.vertices.buffer, &zero);
    for (const partbatch_t& b : g.batches) {
        if (b.indexcount == 0) continue;
        v.vk_cmd_draw_indexed(cb, b.indexcount, 1, b.firstindex, static_cast<int32_t>(b.firstvertex), 0);
    }
}

// The GPU must have finished with both sets. part_geometry keeps its old pointers, so
// PSys_BeginScene has to run before geometry is written again.
void PSys_DestroyBuffers() {
    for (partbufferset_t& set : sets) {
        DestroyBuffer(set.vertices);
        DestroyBuffer(set.indices);
    }
}
