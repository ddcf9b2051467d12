// GPU memory: the choice of a memory type, best-fit sub-allocation of large device-memory blocks for textures and
// meshes, and the program-wide counters of allocations, descriptors and bytes that `vkmemstats` prints.
// The heap only places pieces; the caller binds its image or buffer at the returned offset, and a piece that the
// GPU may still read goes through the frame's deferred deletion before it is freed.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>

enum memorykind_t : int { MEMORY_DEVICE = 0, MEMORY_HOST = 1 };

// An object with a device-memory allocation of its own.
struct vulkanmemory_t {
    VkDeviceMemory handle;
    uint64_t size;
    memorykind_t kind;
};

struct gpuheapnode_t {
    uint64_t offset;
    uint64_t size;
    gpuheapnode_t* prev;
    gpuheapnode_t* next;
    bool free;
};

struct gpuheap_t {
    VkDeviceMemory memory;
    uint64_t size;
    memorykind_t kind;
    uint32_t memory_type_index;  // a block serves only resources that can live in its type
    gpuheapnode_t* head;
};

// A heap family: its blocks, of which released ones are null entries.
struct gpuheapfamily_t {
    int count;
    gpuheap_t** heaps;
};

constexpr uint64_t TEXTURE_HEAP_BLOCK_SIZE = 32u * 1024 * 1024;
constexpr uint64_t VERTEX_HEAP_BLOCK_SIZE = 16u * 1024 * 1024;
constexpr uint64_t INDEX_HEAP_BLOCK_SIZE = 2u * 1024 * 1024;

struct gpumemstats_t {
    int num_vulkan_tex_allocations;
    int num_vulkan_bmodel_allocations;
    int num_vulkan_mesh_allocations;
    int num_vulkan_misc_allocations;
    int num_vulkan_dynbuf_allocations;
    int num_vulkan_combined_image_samplers;
    int num_vulkan_ubos_dynamic;
    int num_vulkan_ubos;
    int num_vulkan_storage_buffers;
    int num_vulkan_input_attachments;
    int num_vulkan_storage_images;
    uint64_t total_device_vulkan_allocation_size;
    uint64_t total_host_vulkan_allocation_size;
};

extern gpumemstats_t gpu_memstats;
extern gpuheapfamily_t texmgr_heaps;
extern gpuheapfamily_t vertex_buffer_heaps;
extern gpuheapfamily_t index_buffer_heaps;

// Fatal "Could not find memory type" when no type has all of `required`.
uint32_t GL_MemoryTypeFromProperties(uint32_t type_bits, VkMemoryPropertyFlags required,
                                     VkMemoryPropertyFlags preferred);
// The aligned offset inside `*heap`'s memory; a request that a fresh block cannot hold is fatal.
uint64_t GL_HeapAllocate(gpuheapfamily_t& family, uint64_t block_size, uint32_t memory_type_index, uint64_t size,
                         uint64_t alignment, int* block_counter, gpuheap_t** heap, gpuheapnode_t** node,
                         const char* heap_name);
// Releases the block once its last piece goes, after waiting for the device.
void GL_HeapFree(gpuheapfamily_t& family, gpuheap_t* heap, gpuheapnode_t* node, int* block_counter);

// A counted allocation of its own, added to the byte total of its kind.
void R_AllocateVulkanMemory(vulkanmemory_t& memory, const VkMemoryAllocateInfo& info, memorykind_t kind, int* counter);
void R_FreeVulkanMemory(vulkanmemory_t& memory, int* counter);
