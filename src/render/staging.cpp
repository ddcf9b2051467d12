/*
 * Streams uploads to the device through two mapped buffers that share one memory allocation and
 * take turns. R_StagingAllocate hands out space from the current slot, R_SubmitStagingBuffer sends
 * a slot to the queue and moves on to the other, and R_WaitStagingBuffer reclaims a sent slot once
 * its fence has signalled. An unsubmitted slot's command buffer is in the recording state, which
 * the functions rely on. The pointer from an allocation must be filled before its slot is
 * submitted.
 */
#include "render/staging.h"

#include <array>

#include "core/console.h"
#include "core/errors.h"
#include "platform/system.h"
#include "render/gpu_heap.h"
#include "render/vulkan_globals.h"

namespace {

constexpr int NUM_STAGING_BUFFERS = 2;

// Both slots' buffers are bound into the one memory block. The index names the slot that the next
// allocation tries first.
struct stagingstate_t {
    std::array<stagingbuffer_t, NUM_STAGING_BUFFERS> slots;
    vulkanmemory_t memory;
    VkCommandPool command_pool;
    int current;
};

stagingstate_t staging;

// Rounds up to a multiple of the alignment: 20 aligned to 16 gives 20 + 16 - 4 = 32. Alignments of
// 1 or less leave the value as it is.
int32_t AlignUp(int32_t value, int32_t alignment) {
    if (alignment <= 1 || value % alignment == 0) return value;
    return value + alignment - value % alignment;
}

void BeginSlot(stagingbuffer_t& slot) {
    VkCommandBufferBeginInfo begin = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    VK_Check(vkBeginCommandBuffer(slot.command_buffer, &begin), "vkBeginCommandBuffer");
}

}  // namespace

void R_InitStagingBuffers() {
    Sys_Printf("Initializing staging\n");
    vulkan_globals.staging_buffer_size = 16 * 1024 * 1024;
    R_CreateStagingBuffers();

    VkCommandPoolCreateInfo pool = {VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    // Lets a command buffer be begun again after use. BeginSlot depends on this, since it resets
    // nothing explicitly.
    pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pool.queueFamilyIndex = vulkan_globals.gfx_queue_family_index;
    VK_Check(vkCreateCommandPool(vulkan_globals.device, &pool, nullptr, &staging.command_pool), "vkCreateCommandPool");

    std::array<VkCommandBuffer, NUM_STAGING_BUFFERS> buffers;
    VkCommandBufferAllocateInfo allocate = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocate.commandPool = staging.command_pool;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = NUM_STAGING_BUFFERS;
    VK_Check(vkAllocateCommandBuffers(vulkan_globals.device, &allocate, buffers.data()), "vkAllocateCommandBuffers");

    VkFenceCreateInfo fence = {VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    for (int i = 0; i < NUM_STAGING_BUFFERS; ++i) {
        stagingbuffer_t& slot = staging.slots[i];
        VK_Check(vkCreateFence(vulkan_globals.device, &fence, nullptr, &slot.fence), "vkCreateFence");
        slot.command_buffer = buffers[i];
        BeginSlot(slot);
    }
}

// Makes buffers of the current staging size and maps them for as long as they live. It leaves
// fences and command buffers alone, so it also serves when the slots grow.
void R_CreateStagingBuffers() {
    VkDevice device = vulkan_globals.device;
    for (stagingbuffer_t& slot : staging.slots) {
        slot.current_offset = 0;
        slot.submitted = false;
        VkBufferCreateInfo info = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        info.size = vulkan_globals.staging_buffer_size;
        info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
        info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
        VK_Check(vkCreateBuffer(device, &info, nullptr, &slot.buffer), "vkCreateBuffer");
    }

    VkMemoryRequirements requirements;
    // Both buffers are created with identical parameters, so the requirements of the first hold
    // for the second.
    vkGetBufferMemoryRequirements(device, staging.slots[0].buffer, &requirements);
    const VkDeviceSize alignment = requirements.alignment ? requirements.alignment : 1;
    // Rounding the size up keeps the second buffer's offset aligned: 1000 bytes at an alignment of
    // 256 take 1024.
    const VkDeviceSize aligned_size = (requirements.size + alignment - 1) / alignment * alignment;

    VkMemoryAllocateInfo allocate = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = aligned_size * NUM_STAGING_BUFFERS;
    // Coherent memory is not asked for, which is why submission flushes the mapped range.
    allocate.memoryTypeIndex = GL_MemoryTypeFromProperties(
        requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT, VK_MEMORY_PROPERTY_HOST_CACHED_BIT);
    R_AllocateVulkanMemory(staging.memory, allocate, MEMORY_HOST, &gpu_memstats.num_vulkan_misc_allocations);

    for (int i = 0; i < NUM_STAGING_BUFFERS; ++i)
        VK_Check(vkBindBufferMemory(device, staging.slots[i].buffer, staging.memory.handle, i * aligned_size),
                 "vkBindBufferMemory");

    void* data = nullptr;
    VK_Check(vkMapMemory(device, staging.memory.handle, 0, VK_WHOLE_SIZE, 0, &data), "vkMapMemory");
    for (int i = 0; i < NUM_STAGING_BUFFERS; ++i)
        staging.slots[i].data = static_cast<unsigned char*>(data) + i * aligned_size;
}

// The device must be done with both slots. Command buffers and fences stay, so
// R_CreateStagingBuffers can follow directly.
void R_DestroyStagingBuffers() {
    if (staging.memory.handle == VK_NULL_HANDLE) return;
    vkUnmapMemory(vulkan_globals.device, staging.memory.handle);
    R_FreeVulkanMemory(staging.memory, &gpu_memstats.num_vulkan_misc_allocations);
    for (stagingbuffer_t& slot : staging.slots) {
        vkDestroyBuffer(vulkan_globals.device, slot.buffer, nullptr);
        slot.buffer = VK_NULL_HANDLE;
        slot.data = nullptr;
    }
}

// Call this after R_DestroyStagingBuffers: it clears the whole state, and the buffer and memory
// handles would be lost.
void R_DestroyStagingCommandObjects() {
    for (stagingbuffer_t& slot : staging.slots) {
        if (slot.fence != VK_NULL_HANDLE) vkDestroyFence(vulkan_globals.device, slot.fence, nullptr);
        slot = {};
    }
    if (staging.command_pool != VK_NULL_HANDLE)
        vkDestroyCommandPool(vulkan_globals.device, staging.command_pool, nullptr);
    staging = {};
}

unsigned char* R_StagingAllocate(int32_t size, int32_t alignment, VkCommandBuffer* command_buffer, VkBuffer* buffer,
                                 int32_t* buffer_offset) {
    // The caller is about to record work, so the next GL_WaitForDeviceIdle may not take its
    // shortcut.
    vulkan_globals.device_idle = false;

    // A request larger than a slot rebuilds both slots at its size. Pending copies still read from
    // the old buffers, so both slots are submitted and waited for first. Waiting also puts their
    // command buffers back into recording.
    if (static_cast<uint32_t>(size) > vulkan_globals.staging_buffer_size) {
        R_SubmitStagingBuffers();
        for (stagingbuffer_t& slot : staging.slots) R_WaitStagingBuffer(&slot);
        vulkan_globals.staging_buffer_size = static_cast<uint32_t>(size);
        R_DestroyStagingBuffers();
        R_CreateStagingBuffers();
    }

    stagingbuffer_t* slot = &staging.slots[staging.current];
    slot->current_offset = AlignUp(slot->current_offset, alignment);
    // The sum is taken in 64 bits so that it cannot overflow. A slot already submitted is not sent
    // twice; the wait below empties it instead.
    if (static_cast<int64_t>(slot->current_offset) + size >= vulkan_globals.staging_buffer_size && !slot->submitted) {
        R_SubmitStagingBuffer(staging.current);
        slot = &staging.slots[staging.current];
    }
    // Does nothing for a slot that is still open. For one in flight it blocks until the device has
    // finished, then restarts it at offset 0.
    R_WaitStagingBuffer(slot);

    if (command_buffer) *command_buffer = slot->command_buffer;
    if (buffer) *buffer = slot->buffer;
    if (buffer_offset) *buffer_offset = slot->current_offset;
    unsigned char* data = slot->data + slot->current_offset;
    slot->current_offset += size;
    return data;
}

void R_SubmitStagingBuffer(int index) {
    stagingbuffer_t& slot = staging.slots[index];
    VkMemoryBarrier barrier = {VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    // Makes the copied data visible to whatever later work on this queue uses it, so callers need
    // no barrier of their own for that.
    barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    vkCmdPipelineBarrier(slot.command_buffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1,
                         &barrier, 0, nullptr, 0, nullptr);
    VK_Check(vkEndCommandBuffer(slot.command_buffer), "vkEndCommandBuffer");

    VkMappedMemoryRange range = {VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE};
    range.memory = staging.memory.handle;
    // Flushes from offset 0 to the end, which covers both slots, so no rounding to the device's
    // flush granularity is needed.
    range.size = VK_WHOLE_SIZE;
    VK_Check(vkFlushMappedMemoryRanges(vulkan_globals.device, 1, &range), "vkFlushMappedMemoryRanges");

    VkSubmitInfo submit = {VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &slot.command_buffer;
    VK_Check(vkQueueSubmit(vulkan_globals.queue, 1, &submit, slot.fence), "vkQueueSubmit");

    slot.submitted = true;
    staging.current = (staging.current + 1) % NUM_STAGING_BUFFERS;
}

void R_SubmitStagingBuffers() {
    // Slots without allocations are skipped, and so are those already in flight.
    for (int i = 0; i < NUM_STAGING_BUFFERS; ++i)
        if (staging.slots[i].current_offset > 0 && !staging.slots[i].submitted) R_SubmitStagingBuffer(i);
}

// After this the slot is open for recording. The fence is reset here because a signalled fence may
// not be passed to another submission.
void R_WaitStagingBuffer(stagingbuffer_t* slot) {
    if (!slot->submitted) return;
    VK_Check(vkWaitForFences(vulkan_globals.device, 1, &slot->fence, VK_TRUE, UINT64_MAX), "vkWaitForFences");
    VK_Check(vkResetFences(vulkan_globals.device, 1, &slot->fence), "vkResetFences");
    slot->current_offset = 0;
    slot->submitted = false;
    BeginSlot(*slot);
}

void GL_WaitForDeviceIdle() {
    if (!vulkan_globals.device_idle) {
        // Recorded uploads have to reach the queue first, or the wait would end without them.
        R_SubmitStagingBuffers();
        VK_Check(vkDeviceWaitIdle(vulkan_globals.device), "vkDeviceWaitIdle");
    }
    vulkan_globals.device_idle = true;
}
