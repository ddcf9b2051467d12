/*
 * Hands out space in the current buffer of each kind by moving an offset forward; single
 * allocations are not freed. Each frame R_SwapDynamicBuffers switches to the other buffer and
 * rewinds it, the allocators give out its space, and R_FlushDynamicBuffers makes the writes
 * visible before the submit. When a request does not fit, the allocator parks the whole pair in
 * the current garbage slot, enlarges the kind and carries on in new buffers. One index selects the
 * buffer for all three kinds, so they are swapped together. The Init functions have to run before
 * the first allocation.
 */
#include "render/dynamic_buffers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "platform/system.h"
#include "render/gpu_heap.h"
#include "render/layouts.h"
#include "render/staging.h"
#include "render/vulkan_globals.h"

namespace {

constexpr int NUM_DYNAMIC_BUFFERS = 2;
constexpr int GARBAGE_SLOTS = 3;

struct dynamicbuffer_t {
    VkBuffer buffer;
    uint32_t current_offset;
    unsigned char* data;
};

struct dynamickind_t {
    const char* label;  // "VB", "IB" or "UB" in the reallocation message
    VkBufferUsageFlags usage;
    uint32_t size;
    std::array<dynamicbuffer_t, NUM_DYNAMIC_BUFFERS> buffers;
    vulkanmemory_t memory;
};

struct garbageslot_t {
    std::vector<vulkanmemory_t> memory;
    std::vector<VkBuffer> buffers;
    std::vector<VkDescriptorSet> descriptor_sets;
};

struct dynamicstate_t {
    dynamickind_t vertex = {"VB", VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, 256 * 1024};
    dynamickind_t index = {"IB", VK_BUFFER_USAGE_INDEX_BUFFER_BIT, 1024 * 1024};
    dynamickind_t uniform = {"UB", VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, 256 * 1024};
    std::array<VkDescriptorSet, NUM_DYNAMIC_BUFFERS> ubo_descriptor_sets;
    std::array<garbageslot_t, GARBAGE_SLOTS> garbage;
    int current_garbage_index;
    int current_index;
    vulkanmemory_t fan_memory;
};

dynamicstate_t dyn;

void CreatePair(dynamickind_t& kind) {
    Sys_Printf("Reallocating dynamic %ss (%u KB)\n", kind.label, kind.size / 1024);
    VkDevice device = vulkan_globals.device;
    for (dynamicbuffer_t& b : kind.buffers) {
        b.current_offset = 0;
        VkBufferCreateInfo info = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        info.size = kind.size;
        info.usage = kind.usage;
        info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
        VK_Check(vkCreateBuffer(device, &info, nullptr, &b.buffer), "vkCreateBuffer");
    }
    VkMemoryRequirements requirements;
    // Both buffers have the same size and usage, so the requirements of the first hold for the
    // second.
    vkGetBufferMemoryRequirements(device, kind.buffers[0].buffer, &requirements);
    const VkDeviceSize alignment = requirements.alignment ? requirements.alignment : 1;
    // Rounds up so that the second buffer also starts on an aligned offset: size 1000 with
    // alignment 256 gives 1255 / 256 * 256 = 1024.
    const VkDeviceSize aligned_size = (requirements.size + alignment - 1) / alignment * alignment;

    VkMemoryAllocateInfo allocate = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = aligned_size * NUM_DYNAMIC_BUFFERS;
    // Coherent memory is not asked for, so the GPU is sure to see CPU writes only after FlushKind.
    allocate.memoryTypeIndex = GL_MemoryTypeFromProperties(
        requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT, VK_MEMORY_PROPERTY_HOST_CACHED_BIT);
    R_AllocateVulkanMemory(kind.memory, allocate, MEMORY_HOST, nullptr);
    ++gpu_memstats.num_vulkan_dynbuf_allocations;

    for (int i = 0; i < NUM_DYNAMIC_BUFFERS; ++i)
        VK_Check(vkBindBufferMemory(device, kind.buffers[i].buffer, kind.memory.handle, i * aligned_size),
                 "vkBindBufferMemory");
    void* data = nullptr;
    // Vulkan does not let a memory object be mapped twice at once, so one mapping serves both
    // buffers and stays until the pair is outgrown or destroyed.
    VK_Check(vkMapMemory(device, kind.memory.handle, 0, VK_WHOLE_SIZE, 0, &data), "vkMapMemory");
    for (int i = 0; i < NUM_DYNAMIC_BUFFERS; ++i)
        kind.buffers[i].data = static_cast<unsigned char*>(data) + i * aligned_size;
}

void FlushKind(const dynamickind_t& kind) {
    VkMappedMemoryRange range = {VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE};
    range.memory = kind.memory.handle;
    // Running from offset 0 to the end of the mapping needs no rounding to the device's flush
    // granularity. The memory must still be mapped.
    range.size = VK_WHOLE_SIZE;
    VK_Check(vkFlushMappedMemoryRanges(vulkan_globals.device, 1, &range), "vkFlushMappedMemoryRanges");
}

// The old pair has to outlive this call, because draws already recorded this frame, and earlier
// frames on the GPU, may still read it. sets is null for the kinds that have no descriptor sets.
void R_AddDynamicBufferGarbage(dynamickind_t& kind, const VkDescriptorSet* sets) {
    // Non-coherent memory loses what this frame wrote unless it is flushed before the unmap.
    FlushKind(kind);
    // Pointers handed out earlier from this kind die here, so a caller must finish writing one
    // allocation before asking for another of the same kind.
    vkUnmapMemory(vulkan_globals.device, kind.memory.handle);
    garbageslot_t& slot = dyn.garbage[dyn.current_garbage_index];
    slot.memory.push_back(kind.memory);
    // The garbage slot now owns the memory; CreatePair fills this in afresh.
    kind.memory = {};
    for (dynamicbuffer_t& b : kind.buffers) slot.buffers.push_back(b.buffer);
    if (sets)
        for (int i = 0; i < NUM_DYNAMIC_BUFFERS; ++i) slot.descriptor_sets.push_back(sets[i]);
}

void CreateUniformDescriptorSets() {
    for (int i = 0; i < NUM_DYNAMIC_BUFFERS; ++i) {
        dyn.ubo_descriptor_sets[i] = R_AllocateDescriptorSet(vulkan_globals.ubo_set_layout);
        // The set covers a window of MAX_UNIFORM_ALLOC bytes, and the dynamic offset given at bind
        // time moves that window to the allocation.
        VkDescriptorBufferInfo info = {dyn.uniform.buffers[i].buffer, 0, MAX_UNIFORM_ALLOC};
        VkWriteDescriptorSet write = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = dyn.ubo_descriptor_sets[i];
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC;
        write.pBufferInfo = &info;
        vkUpdateDescriptorSets(vulkan_globals.device, 1, &write, 0, nullptr);
    }
}

// Releases dependants first: the sets that name the buffers, then the buffers, then the memory
// under them. The GPU must be done with all of it.
void FreeGarbageSlot(garbageslot_t& slot) {
    for (VkDescriptorSet set : slot.descriptor_sets) R_FreeDescriptorSet(set, vulkan_globals.ubo_set_layout);
    for (VkBuffer buffer : slot.buffers) vkDestroyBuffer(vulkan_globals.device, buffer, nullptr);
    for (vulkanmemory_t& memory : slot.memory) R_FreeVulkanMemory(memory, nullptr);
    slot.descriptor_sets.clear();
    slot.buffers.clear();
    slot.memory.clear();
}

// 5 gives 8, 8 stays 8 and 0 gives 1.
uint32_t PowerOfTwoAtLeast(uint32_t size) {
    return std::bit_ceil(size < 1 ? 1u : size);
}

}  // namespace

void R_InitDynamicVertexBuffers() {
    CreatePair(dyn.vertex);
}
void R_InitDynamicIndexBuffers() {
    CreatePair(dyn.index);
}

void R_InitDynamicUniformBuffers() {
    CreatePair(dyn.uniform);
    CreateUniformDescriptorSets();
}

void R_InitFanIndexBuffer() {
    constexpr int bytes = FAN_INDEX_BUFFER_TRIANGLES * 3 * sizeof(uint16_t);
    VkDevice device = vulkan_globals.device;
    VkBufferCreateInfo info = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = bytes;
    info.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VK_Check(vkCreateBuffer(device, &info, nullptr, &vulkan_globals.fan_index_buffer), "vkCreateBuffer");

    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(device, vulkan_globals.fan_index_buffer, &requirements);
    VkMemoryAllocateInfo allocate = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = requirements.size;
    allocate.memoryTypeIndex =
        GL_MemoryTypeFromProperties(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
    R_AllocateVulkanMemory(dyn.fan_memory, allocate, MEMORY_DEVICE, nullptr);
    ++gpu_memstats.num_vulkan_dynbuf_allocations;
    VK_Check(vkBindBufferMemory(device, vulkan_globals.fan_index_buffer, dyn.fan_memory.handle, 0),
             "vkBindBufferMemory");

    VkCommandBuffer command_buffer;
    VkBuffer staging_buffer;
    int32_t staging_offset;
    auto* indices =
        reinterpret_cast<uint16_t*>(R_StagingAllocate(bytes, 1, &command_buffer, &staging_buffer, &staging_offset));
    // Triangle i is (0, i + 1, i + 2): the first is 0 1 2 and the last, with i 41, is 0 42 43, so
    // the buffer serves fans of up to 44 vertices.
    for (int i = 0; i < FAN_INDEX_BUFFER_TRIANGLES; ++i) {
        indices[i * 3 + 0] = 0;
        indices[i * 3 + 1] = static_cast<uint16_t>(i + 1);
        indices[i * 3 + 2] = static_cast<uint16_t>(i + 2);
    }
    VkBufferCopy region = {static_cast<VkDeviceSize>(staging_offset), 0, bytes};
    // This only records the copy. The indices are in place once the staging commands have been
    // submitted and run, so staging must be set up before this function is called.
    vkCmdCopyBuffer(command_buffer, staging_buffer, vulkan_globals.fan_index_buffer, 1, &region);
}

// Does not wait for the GPU, so the device must already be idle. Kinds that were never created are
// skipped, and grown sizes are kept for a later Init.
void R_DestroyDynamicBuffers() {
    VkDevice device = vulkan_globals.device;
    for (garbageslot_t& slot : dyn.garbage) FreeGarbageSlot(slot);
    for (dynamickind_t* kind : {&dyn.vertex, &dyn.index, &dyn.uniform}) {
        if (kind->memory.handle == VK_NULL_HANDLE) continue;
        vkUnmapMemory(device, kind->memory.handle);
        R_FreeVulkanMemory(kind->memory, nullptr);
        for (dynamicbuffer_t& b : kind->buffers) {
            vkDestroyBuffer(device, b.buffer, nullptr);
            b = {};
        }
    }
    for (VkDescriptorSet& set : dyn.ubo_descriptor_sets) {
        if (set != VK_NULL_HANDLE) R_FreeDescriptorSet(set, vulkan_globals.ubo_set_layout);
        set = VK_NULL_HANDLE;
    }
    if (vulkan_globals.fan_index_buffer != VK_NULL_HANDLE) {
        vkDestroyBuffer(device, vulkan_globals.fan_index_buffer, nullptr);
        vulkan_globals.fan_index_buffer = VK_NULL_HANDLE;
    }
    R_FreeVulkanMemory(dyn.fan_memory, nullptr);
}

unsigned char* R_VertexAllocate(int32_t size, VkBuffer* buffer, VkDeviceSize* buffer_offset) {
    // b stays valid across a growth, because CreatePair refills the same array element and sets
    // its offset to 0.
    dynamicbuffer_t* b = &dyn.vertex.buffers[dyn.current_index];
    if (static_cast<uint64_t>(b->current_offset) + size > dyn.vertex.size) {
        R_AddDynamicBufferGarbage(dyn.vertex, nullptr);
        // Doubling alone may not be enough: a request of 600 KB against a 256 KB buffer compares
        // 512 KB with 1024 KB and takes 1024 KB.
        dyn.vertex.size = std::max(dyn.vertex.size * 2, PowerOfTwoAtLeast(size));
        CreatePair(dyn.vertex);
    }
    *buffer = b->buffer;
    *buffer_offset = b->current_offset;
    unsigned char* data = b->data + b->current_offset;
    b->current_offset += size;
    return data;
}

unsigned char* R_IndexAllocate(int32_t size, VkBuffer* buffer, VkDeviceSize* buffer_offset) {
    // Three 16-bit indices take 6 bytes and reserve 8, which keeps the next offset valid for
    // 16-bit and 32-bit indices alike.
    const uint32_t reserved = (static_cast<uint32_t>(size) + 3) & ~3u;
    dynamicbuffer_t* b = &dyn.index.buffers[dyn.current_index];
    if (static_cast<uint64_t>(b->current_offset) + reserved > dyn.index.size) {
        R_AddDynamicBufferGarbage(dyn.index, nullptr);
        dyn.index.size = std::max(dyn.index.size * 2, PowerOfTwoAtLeast(size));
        CreatePair(dyn.index);
    }
    *buffer = b->buffer;
    *buffer_offset = b->current_offset;
    unsigned char* data = b->data + b->current_offset;
    b->current_offset += reserved;
    return data;
}

unsigned char* R_UniformAllocate(int32_t size, VkBuffer* buffer, uint32_t* dynamic_offset,
                                 VkDescriptorSet* descriptor_set) {
    if (size > static_cast<int32_t>(MAX_UNIFORM_ALLOC)) Sys_Error("Increase MAX_UNIFORM_ALLOC");
    dynamicbuffer_t* b = &dyn.uniform.buffers[dyn.current_index];
    // Asks for room for a full window, not just for size, because the descriptor's range must fit
    // behind the offset. In a 256 KB buffer the last usable offset is 262144 - 2048 = 260096, even
    // for a small request.
    if (static_cast<uint64_t>(b->current_offset) + MAX_UNIFORM_ALLOC > dyn.uniform.size) {
        R_AddDynamicBufferGarbage(dyn.uniform, dyn.ubo_descriptor_sets.data());
        dyn.uniform.size = std::max(dyn.uniform.size * 2, 128u);
        CreatePair(dyn.uniform);
        // The old sets name the outgrown buffers and recorded draws may still use them, so new
        // sets are allocated and the old ones wait in the garbage.
        CreateUniformDescriptorSets();
    }
    *buffer = b->buffer;
    *descriptor_set = dyn.ubo_descriptor_sets[dyn.current_index];
    *dynamic_offset = b->current_offset;
    unsigned char* data = b->data + b->current_offset;
    b->current_offset += size;
    return data;
}

// Rewinding gives up what the buffer held, so this comes before the frame's first allocation.
// VID_BeginFrame may call it ahead of its fence wait because nothing is written into the buffers
// between the two.
void R_SwapDynamicBuffers() {
    dyn.current_index = (dyn.current_index + 1) % NUM_DYNAMIC_BUFFERS;
    dyn.vertex.buffers[dyn.current_index].current_offset = 0;
    dyn.index.buffers[dyn.current_index].current_offset = 0;
    dyn.uniform.buffers[dyn.current_index].current_offset = 0;
}

// Has to run before the queue submit. Pairs outgrown during the frame are not covered here; they
// were flushed before their unmap.
void R_FlushDynamicBuffers() {
    FlushKind(dyn.vertex);
    FlushKind(dyn.index);
    FlushKind(dyn.uniform);
}

// Garbage put into slot 0 while the index is 0 survives the next call, which moves to 1 and frees
// slot 2. The call after that moves to 2 and frees slot 0.
void R_CollectDynamicBufferGarbage() {
    dyn.current_garbage_index = (dyn.current_garbage_index + 1) % GARBAGE_SLOTS;
    FreeGarbageSlot(dyn.garbage[(dyn.current_garbage_index + 1) % GARBAGE_SLOTS]);
}

// The size of one buffer; the pair takes at least twice that.
uint32_t R_DynamicVertexBufferSize() {
    return dyn.vertex.size;
}
uint32_t R_DynamicIndexBufferSize() {
    return dyn.index.size;
}
uint32_t R_DynamicUniformBufferSize() {
    return dyn.uniform.size;
}
