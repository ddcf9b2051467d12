/*
 * Gathers the polygons of the loaded brush models into one device-local vertex buffer and records
 * in each surface where its vertices begin. The data is collected in CPU memory first, so the
 * buffer can be made at its exact size, and then copied over in staging pieces. Building stores
 * new handles over the old ones, so an existing buffer must be destroyed before the next build.
 */
#include "world/brush_vertices.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "models/model.h"
#include "render/gpu_heap.h"
#include "render/staging.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"

brushvertexbuffer_t brush_vertex_buffer;

namespace {

// Seven floats, the same row width as the polygons' vertices.
constexpr int VERTEX_BYTES = 28;

vulkanmemory_t memory;

}  // namespace

void R_DestroyBrushVertexBuffer() {
    // Makes a call without a buffer, or a second call, do nothing. Otherwise the GPU must have
    // finished with the buffer, as Vulkan requires before it is destroyed.
    if (brush_vertex_buffer.buffer == VK_NULL_HANDLE) return;
    vkDestroyBuffer(vulkan_globals.device, brush_vertex_buffer.buffer, nullptr);
    R_FreeVulkanMemory(memory, &gpu_memstats.num_vulkan_bmodel_allocations);
    // Clearing both records drops the dead handles and lets the next build start from nothing.
    brush_vertex_buffer = {};
    memory = {};
}

void R_BuildBrushVertexBuffer() {
    std::vector<float> vertices;
    for (int i = 1; i < MAX_MODELS; ++i) {
        model_t* model = cl.modelprecache[i];
        // Names starting with '*' are submodels, whose surfaces are already in the map's own list;
        // taking them too would store their vertices twice.
        if (!model || model->modeltype != MODEL_BRUSH || model->name[0] == '*') continue;
        for (int j = 0; j < model->surfacecount; ++j) {
            surface_t& surface = model->surfacelist[j];
            // Counted in vertices, not floats: after a first polygon of 4 vertices the array holds
            // 28 floats, so the next surface starts at 4. A surface without a polygon gets a
            // number too but adds nothing.
            surface.vbo_firstvert = static_cast<int32_t>(vertices.size() / 7);
            const surfacepoly_t* poly = surface.polygon;
            if (!poly) continue;
            vertices.insert(vertices.end(), &poly->verts[0][0], &poly->verts[0][0] + poly->numverts * 7);
        }
    }
    // Without a device the surfaces have still been numbered; only the GPU part is left out.
    if (vertices.empty() || vulkan_globals.device == VK_NULL_HANDLE) return;

    const VkDeviceSize size = vertices.size() * sizeof(float);
    VkBufferCreateInfo info = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = size;
    info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VK_Check(vkCreateBuffer(vulkan_globals.device, &info, nullptr, &brush_vertex_buffer.buffer), "vkCreateBuffer");
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(vulkan_globals.device, brush_vertex_buffer.buffer, &req);
    VkMemoryAllocateInfo allocate = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    // The driver's required size may exceed the size asked for, so the allocation follows the
    // requirement.
    allocate.allocationSize = req.size;
    allocate.memoryTypeIndex = GL_MemoryTypeFromProperties(req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
    R_AllocateVulkanMemory(memory, allocate, MEMORY_DEVICE, &gpu_memstats.num_vulkan_bmodel_allocations);
    VK_Check(vkBindBufferMemory(vulkan_globals.device, brush_vertex_buffer.buffer, memory.handle, 0),
             "vkBindBufferMemory");
    brush_vertex_buffer.memory = memory.handle;
    brush_vertex_buffer.size = size;

    const auto* bytes = reinterpret_cast<const uint8_t*>(vertices.data());
    // No piece is larger than the staging buffer: 10 MB through a 4 MB buffer goes as 4, 4 and 2.
    // The lower bound keeps the limit above zero, without which the loop would never advance.
    const VkDeviceSize piece_limit = std::max<VkDeviceSize>(vulkan_globals.staging_buffer_size, VERTEX_BYTES);
    for (VkDeviceSize done = 0; done < size;) {
        const VkDeviceSize piece = std::min(size - done, piece_limit);
        VkCommandBuffer cb;
        VkBuffer staging;
        int32_t offset = 0;
        uint8_t* out = R_StagingAllocate(static_cast<int32_t>(piece), 4, &cb, &staging, &offset);
        std::memcpy(out, bytes + done, piece);
        // The source offset is the place within the staging buffer, and `done` is the place in the
        // final buffer.
        const VkBufferCopy region = {static_cast<VkDeviceSize>(offset), done, piece};
        vkCmdCopyBuffer(cb, staging, brush_vertex_buffer.buffer, 1, &region);
        done += piece;
    }
}
