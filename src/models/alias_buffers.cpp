/*
 * Puts a model's index and vertex bytes into two device-local Vulkan buffers and later hands them
 * over for deletion. An upload creates a buffer, binds memory from a mesh heap to it and records
 * copies from staging memory, first for the indexes, then for the vertexes. The handle, heap and
 * heap node of both end up on the model, where the release reads them back. An upload overwrites
 * those fields without looking at them, so older buffers have to be released first.
 */
#include "models/alias_buffers.h"

#include <algorithm>
#include <cstring>

#include "models/model.h"
#include "render/frame.h"
#include "render/gpu_heap.h"
#include "render/staging.h"
#include "render/vulkan_globals.h"

namespace {

struct meshbuffer_t {
    VkBuffer buffer;
    gpuheap_t* heap;
    gpuheapnode_t* node;
};

// The buffer is created before its memory because Vulkan reports size, alignment and memory types
// only for an existing buffer. The heap and node are returned too, since the release needs them to
// give the range back.
meshbuffer_t CreateBuffer(uint64_t size, VkBufferUsageFlags usage, gpuheapfamily_t& family, uint64_t block_size,
                          const char* heap_name) {
    VkDevice device = vulkan_globals.device;
    VkBufferCreateInfo info = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = size;
    // Upload fills the buffer with vkCmdCopyBuffer, which requires the transfer destination usage.
    info.usage = usage | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    meshbuffer_t result = {};
    VK_Check(vkCreateBuffer(device, &info, nullptr, &result.buffer), "vkCreateBuffer");
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(device, result.buffer, &requirements);
    const uint32_t type =
        GL_MemoryTypeFromProperties(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
    const uint64_t offset =
        GL_HeapAllocate(family, block_size, type, requirements.size, requirements.alignment,
                        &gpu_memstats.num_vulkan_mesh_allocations, &result.heap, &result.node, heap_name);
    VK_Check(vkBindBufferMemory(device, result.buffer, result.heap->memory, offset), "vkBindBufferMemory");
    return result;
}

// In pieces of at most one staging slot; each piece is copied to where the previous one ended.
void Upload(VkBuffer destination, const uint8_t* bytes, int size) {
    const int piece_limit = static_cast<int>(vulkan_globals.staging_buffer_size);
    for (int done = 0; done < size;) {
        const int piece = std::min(size - done, piece_limit);
        VkCommandBuffer command_buffer;
        VkBuffer staging;
        int32_t staging_offset;
        // Each piece uses the command buffer, staging buffer and offset returned for it. With a
        // limit of 1000, 2500 bytes go as 1000, 1000 and 500, to destinations 0, 1000 and 2000.
        unsigned char* target = R_StagingAllocate(piece, 1, &command_buffer, &staging, &staging_offset);
        std::memcpy(target, bytes + done, static_cast<size_t>(piece));
        const VkBufferCopy copy = {static_cast<VkDeviceSize>(staging_offset), static_cast<VkDeviceSize>(done),
                                   static_cast<VkDeviceSize>(piece)};
        vkCmdCopyBuffer(command_buffer, staging, destination, 1, &copy);
        done += piece;
    }
}

}  // namespace

void Mesh_UploadAliasBuffers(model_t* model, const uint8_t* vertexbytes, int vertexsize, const uint8_t* indexbytes,
                             int indexsize) {
    // Vulkan does not allow a buffer of size zero. The model's fields stay as they were.
    if (vertexsize <= 0 || indexsize <= 0) return;
    const meshbuffer_t index = CreateBuffer(static_cast<uint64_t>(indexsize), VK_BUFFER_USAGE_INDEX_BUFFER_BIT,
                                            index_buffer_heaps, INDEX_HEAP_BLOCK_SIZE, "Index Buffers");
    Upload(index.buffer, indexbytes, indexsize);
    const meshbuffer_t vertex = CreateBuffer(static_cast<uint64_t>(vertexsize), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT,
                                             vertex_buffer_heaps, VERTEX_HEAP_BLOCK_SIZE, "Vertex Buffers");
    Upload(vertex.buffer, vertexbytes, vertexsize);
    model->indexbuffer = index.buffer;
    model->indexheap = index.heap;
    model->indexheapblock = index.node;
    model->vertexbuffer = vertex.buffer;
    model->vertexheap = vertex.heap;
    model->vertexheapblock = vertex.node;
}

void Mesh_ReleaseAliasBuffers(model_t* model) {
    // Each entry names the heap family its range came from. The model's fields stay set here;
    // Mesh_FreeAliasBuffers clears them after the hook.
    R_DeferMeshDelete({static_cast<VkBuffer>(model->vertexbuffer), static_cast<gpuheap_t*>(model->vertexheap),
                       static_cast<gpuheapnode_t*>(model->vertexheapblock), &vertex_buffer_heaps});
    R_DeferMeshDelete({static_cast<VkBuffer>(model->indexbuffer), static_cast<gpuheap_t*>(model->indexheap),
                       static_cast<gpuheapnode_t*>(model->indexheapblock), &index_buffer_heaps});
}
