/*
 * Sub-allocates Vulkan device memory from large blocks and keeps the byte totals and allocation
 * counts up to date. Each block carries a doubly linked list of nodes in offset order that covers
 * it without gaps. Allocation scans a family's blocks, splits a free node and hands back the block
 * and node, which the caller must keep because freeing needs both. Freeing merges free neighbours,
 * so two free nodes never stay side by side. Resources with an allocation of their own bypass the
 * lists and touch only the counters.
 */
#include "render/gpu_heap.h"

#include <cstdlib>

#include "core/errors.h"
#include "render/capabilities.h"
#include "render/staging.h"
#include "render/vulkan_globals.h"

gpumemstats_t gpu_memstats;
// Static storage zeroes the families, so each starts with a count of 0 and a null array, which
// `realloc` accepts as a first allocation.
gpuheapfamily_t texmgr_heaps;
gpuheapfamily_t vertex_buffer_heaps;
gpuheapfamily_t index_buffer_heaps;

namespace {

gpuheap_t* CreateBlock(uint64_t block_size, uint32_t memory_type_index, int* block_counter) {
    VkMemoryAllocateInfo info = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    info.allocationSize = block_size;
    info.memoryTypeIndex = memory_type_index;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VK_Check(vkAllocateMemory(vulkan_globals.device, &info, nullptr, &memory), "vkAllocateMemory");
    gpu_memstats.total_device_vulkan_allocation_size += block_size;
    ++*block_counter;

    auto* heap = new gpuheap_t{memory, block_size, MEMORY_DEVICE, memory_type_index, nullptr};
    // The list starts as one free node spanning the block; every later split and merge keeps the
    // node sizes adding up to the block size.
    heap->head = new gpuheapnode_t{0, block_size, nullptr, nullptr, true};
    return heap;
}

// Bytes to skip so that `offset` becomes a multiple of `alignment`: offset 100 with alignment 64
// leaves remainder 36, so 28 bytes lead to 128. Zero alignment means no constraint and also avoids
// a division by zero.
uint64_t Padding(uint64_t offset, uint64_t alignment) {
    if (alignment == 0 || offset % alignment == 0) return 0;
    return alignment - offset % alignment;
}

// Best fit inside one block; null when nothing there is large enough.
gpuheapnode_t* PlaceInBlock(gpuheap_t* heap, uint64_t size, uint64_t alignment, uint64_t* offset) {
    gpuheapnode_t* best = nullptr;
    for (gpuheapnode_t* node = heap->head; node; node = node->next) {
        if (!node->free) continue;
        const uint64_t pad = Padding(node->offset, alignment);
        const uint64_t need = pad + size;
        // An exact fit ends the search at once and takes the node whole, so no split can leave a
        // free node of size zero.
        if (node->size == need) {
            node->free = false;
            *offset = node->offset + pad;
            return node;
        }
        if (node->size > need && (!best || node->size < best->size)) best = node;
    }
    if (!best) return nullptr;

    const uint64_t pad = Padding(best->offset, alignment);
    // The used piece is cut from the front and includes its padding, so freeing it returns those
    // bytes too. For 200 bytes at alignment 64 in a free node at 100 of size 1000, the used node
    // covers 100 to 328, the caller gets 128, and the free rest starts at 328 with size 772.
    auto* used = new gpuheapnode_t{best->offset, pad + size, best->prev, best, false};
    if (best->prev)
        best->prev->next = used;
    else
        heap->head = used;
    best->prev = used;
    best->offset += used->size;
    best->size -= used->size;
    *offset = used->offset + pad;
    return used;
}

}  // namespace

uint32_t GL_MemoryTypeFromProperties(uint32_t type_bits, VkMemoryPropertyFlags required,
                                     VkMemoryPropertyFlags preferred) {
    const int index = GL_ChooseMemoryType(vulkan_globals.memory_properties, type_bits, required, preferred);
    if (index < 0) Sys_Error("Could not find memory type");
    return static_cast<uint32_t>(index);
}

uint64_t GL_HeapAllocate(gpuheapfamily_t& family, uint64_t block_size, uint32_t memory_type_index, uint64_t size,
                         uint64_t alignment, int* block_counter, gpuheap_t** heap, gpuheapnode_t** node,
                         const char* heap_name) {
    for (int i = 0; i <= family.count; ++i) {
        if (i == family.count) {
            auto* grown = static_cast<gpuheap_t**>(std::realloc(family.heaps, sizeof(gpuheap_t*) * (i + 1)));
            if (!grown) Sys_Error("GL_HeapAllocate: out of memory");
            // Only the pointer array may move here; the blocks stay where they are, so `gpuheap_t`
            // pointers already handed out remain valid.
            family.heaps = grown;
            family.heaps[i] = nullptr;
            ++family.count;
        }
        bool created = false;
        // A null entry is either the slot just appended or one left by a released block, and both
        // are filled the same way.
        if (!family.heaps[i]) {
            family.heaps[i] = CreateBlock(block_size, memory_type_index, block_counter);
            created = true;
        }
        // A block of another memory type cannot hold this resource.
        if (!created && family.heaps[i]->memory_type_index != memory_type_index) continue;
        uint64_t offset = 0;
        if (gpuheapnode_t* placed = PlaceInBlock(family.heaps[i], size, alignment, &offset)) {
            *heap = family.heaps[i];
            *node = placed;
            return offset;
        }
        // A fresh block is empty and of the right type, so failing here means the request exceeds
        // the block size; trying further blocks would never succeed.
        if (created) Sys_Error("Could not allocate memory in '%s' heap", heap_name);
    }
    Sys_Error("Could not allocate memory in '%s' heap", heap_name);
}

void GL_HeapFree(gpuheapfamily_t& family, gpuheap_t* heap, gpuheapnode_t* node, int* block_counter) {
    if (node->free) Sys_Error("Trying to free a node that is already freed");
    node->free = true;
    if (node->prev && node->prev->free) {
        gpuheapnode_t* prev = node->prev;
        prev->size += node->size;
        prev->next = node->next;
        if (node->next) node->next->prev = prev;
        delete node;
        // The merged node takes over, so the check of the next neighbour below can join all three
        // pieces into one.
        node = prev;
    }
    if (node->next && node->next->free) {
        gpuheapnode_t* next = node->next;
        node->size += next->size;
        node->next = next->next;
        if (next->next) next->next->prev = node;
        delete next;
    }
    // Any neighbour left after merging is in use, so the block must stay. A node with no
    // neighbours spans the whole block, which can then be released.
    if (node->prev || node->next) return;

    --*block_counter;
    GL_WaitForDeviceIdle();
    if (heap->kind == MEMORY_HOST)
        gpu_memstats.total_host_vulkan_allocation_size -= heap->size;
    else
        gpu_memstats.total_device_vulkan_allocation_size -= heap->size;
    vkFreeMemory(vulkan_globals.device, heap->memory, nullptr);
    // The entry is cleared rather than removed, which keeps the other indices unchanged and lets a
    // later allocation refill it.
    for (int i = 0; i < family.count; ++i)
        if (family.heaps[i] == heap) family.heaps[i] = nullptr;
    delete node;
    delete heap;
}

void R_AllocateVulkanMemory(vulkanmemory_t& memory, const VkMemoryAllocateInfo& info, memorykind_t kind, int* counter) {
    memory.kind = kind;
    memory.size = info.allocationSize;
    if (counter) ++*counter;
    VK_Check(vkAllocateMemory(vulkan_globals.device, &info, nullptr, &memory.handle), "vkAllocateMemory");
    if (kind == MEMORY_HOST)
        gpu_memstats.total_host_vulkan_allocation_size += memory.size;
    else
        gpu_memstats.total_device_vulkan_allocation_size += memory.size;
}

void R_FreeVulkanMemory(vulkanmemory_t& memory, int* counter) {
    // A null handle means nothing is allocated, so a repeated call leaves the counters alone; the
    // handle is reset below for this reason.
    if (memory.handle == VK_NULL_HANDLE) return;
    if (counter) --*counter;
    if (memory.kind == MEMORY_HOST)
        gpu_memstats.total_host_vulkan_allocation_size -= memory.size;
    else
        gpu_memstats.total_device_vulkan_allocation_size -= memory.size;
    vkFreeMemory(vulkan_globals.device, memory.handle, nullptr);
    memory.handle = VK_NULL_HANDLE;
}
