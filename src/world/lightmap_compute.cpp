/*
 * Fills the atlas images on the GPU and keeps the Vulkan objects for this in one static state,
 * `cs`. At map load the surface record buffer and the tile buffers must exist before
 * R_SetupLightmapBlockCompute, which points a block's descriptor set at them and at the two
 * uniform buffers. In a frame, R_UpdateLightmapsCompute writes style values and lights to one half
 * of those buffers, picks the flagged blocks whose inputs differ from the last run and hands them
 * to R_DispatchLightmapCompute in groups. The next update uses the other half.
 * R_FreeLightmapComputeData undoes the per-map part and leaves the uniform buffers alone.
 */
#include "world/lightmap_compute.h"

#include <array>
#include <cstring>
#include <vector>

#include "core/host_state.h"
#include "models/model.h"
#include "platform/system.h"
#include "render/frame.h"
#include "render/gpu_heap.h"
#include "render/image_barrier.h"
#include "render/layouts.h"
#include "render/staging.h"
#include "render/textures.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "scene/dynamic_lights.h"
#include "world/light_styles.h"
#include "world/lightmap_atlas.h"

namespace {

// 64 floats of 4 bytes. The slot size is also the step of a dynamic uniform offset, so it must be
// a multiple of the device's minUniformBufferOffsetAlignment, which Vulkan limits to 256 at most.
constexpr uint32_t STYLE_SLOT_BYTES = 256;
// A light takes 8 floats, 32 bytes, so a slot has room for 64; with a larger MAX_DLIGHTS,
// WriteFrameData would run past its slot.
constexpr uint32_t LIGHT_SLOT_BYTES = 2048;
// 128 x 128 tiles of six floats, 393216 bytes, however few tile rows the block uses.
constexpr uint32_t TILE_BUFFER_BYTES = LM_TILES * LM_TILES * 6 * sizeof(float);
// The most blocks dispatched between one pair of barrier calls.
constexpr int MAX_GROUP = 64;

struct mappedbuffer_t {
    VkBuffer buffer = VK_NULL_HANDLE;
    vulkanmemory_t memory = {};
    uint8_t* data = nullptr;
};

// What a block's image was last computed from.
struct blockinputs_t {
    // False until the first dispatch and again after a CPU upload; the other two fields count for
    // nothing then.
    bool computed;
    // Whether a dynamic light was live at that time, so that the image may still show it.
    bool lit;
    int32_t styles[64];
};

struct computestate_t {
    mappedbuffer_t styles;
    mappedbuffer_t lights;
    // 0 or 1: the half of both uniform buffers that the current update writes and its dispatches
    // read.
    int slot;
    VkBuffer surfacebuffer;
    vulkanmemory_t surfacememory;
    VkDeviceSize surfacebytes;
    // Indexed like lightmap_blocks. The blocks hold copies of these handles; destruction goes
    // through this vector.
    std::vector<VkBuffer> tilebuffers;
    vulkanmemory_t tilememory;
    // The shared samplers filter between mip levels, which an integer image may not be sampled with.
    VkSampler fetchsampler;
    std::vector<blockinputs_t> inputs;
};

computestate_t cs;

VkBuffer CreateBuffer(VkDeviceSize size, VkBufferUsageFlags usage) {
    VkBufferCreateInfo info = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkBuffer buffer = VK_NULL_HANDLE;
    VK_Check(vkCreateBuffer(vulkan_globals.device, &info, nullptr, &buffer), "vkCreateBuffer");
    return buffer;
}

void Allocate(vulkanmemory_t& memory, VkDeviceSize size, uint32_t type_bits, VkMemoryPropertyFlags required,
              VkMemoryPropertyFlags preferred, memorykind_t kind) {
    VkMemoryAllocateInfo info = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    info.allocationSize = size;
    info.memoryTypeIndex = GL_MemoryTypeFromProperties(type_bits, required, preferred);
    R_AllocateVulkanMemory(memory, info, kind, &gpu_memstats.num_vulkan_misc_allocations);
}

// Coherent memory is not asked for, so writes through `data` need a Flush before the GPU is sure
// to see them. The mapping lasts until DestroyMapped.
void CreateMapped(mappedbuffer_t& b, VkDeviceSize size) {
    b.buffer = CreateBuffer(size, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(vulkan_globals.device, b.buffer, &req);
    Allocate(b.memory, req.size, req.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT,
             VK_MEMORY_PROPERTY_HOST_CACHED_BIT, MEMORY_HOST);
    VK_Check(vkBindBufferMemory(vulkan_globals.device, b.buffer, b.memory.handle, 0), "vkBindBufferMemory");
    void* data = nullptr;
    VK_Check(vkMapMemory(vulkan_globals.device, b.memory.handle, 0, VK_WHOLE_SIZE, 0, &data), "vkMapMemory");
    b.data = static_cast<uint8_t*>(data);
}

// A null buffer marks one that was never created or is already destroyed, so a repeated call does
// nothing.
void DestroyMapped(mappedbuffer_t& b) {
    if (b.buffer == VK_NULL_HANDLE) return;
    vkUnmapMemory(vulkan_globals.device, b.memory.handle);
    vkDestroyBuffer(vulkan_globals.device, b.buffer, nullptr);
    R_FreeVulkanMemory(b.memory, &gpu_memstats.num_vulkan_misc_allocations);
    b = {};
}

// Flushes both slots: offset 0 with VK_WHOLE_SIZE meets the nonCoherentAtomSize rule without any
// rounding.
void Flush(const mappedbuffer_t& b) {
    VkMappedMemoryRange range = {VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE};
    range.memory = b.memory.handle;
    range.size = VK_WHOLE_SIZE;
    VK_Check(vkFlushMappedMemoryRanges(vulkan_globals.device, 1, &range), "vkFlushMappedMemoryRanges");
}

void PutFloat(uint8_t* out, float value) {
    std::memcpy(out, &value, 4);
}

void PutUint(uint8_t* out, uint32_t value) {
    std::memcpy(out, &value, 4);
}

// Fills the current slot only, since the GPU may still be reading the other one for the previous
// update. Style values are fixed point with 256 as 1.0, so 384 is stored as 1.5.
void WriteFrameData() {
    float* styles = reinterpret_cast<float*>(cs.styles.data + cs.slot * STYLE_SLOT_BYTES);
    for (int i = 0; i < 64; ++i) styles[i] = static_cast<float>(lightstylevalues[i]) / 256.0f;
    float* lights = reinterpret_cast<float*>(cs.lights.data + cs.slot * LIGHT_SLOT_BYTES);
    for (int i = 0; i < MAX_DLIGHTS; ++i, lights += 8) {
        const dynamiclight_t& l = cl_dlights[i];
        lights[0] = l.origin[0];
        lights[1] = l.origin[1];
        lights[2] = l.origin[2];
        // An expired light keeps its place with radius 0, because the shader is given the fixed
        // count MAX_DLIGHTS and not which lights are live. A dietime equal to the current time
        // still counts as live, as in AnyLiveLight.
        lights[3] = static_cast<double>(l.dietime) < cl.time ? 0.0f : l.radius;
        lights[4] = l.colour[0];
        lights[5] = l.colour[1];
        lights[6] = l.colour[2];
        lights[7] = l.lightfloor;
    }
    Flush(cs.styles);
    Flush(cs.lights);
}

// `before` and `after` hold the barriers for the images of `blocks`. The pipeline, constants and
// offsets are shared by the group; only the descriptor set and the row count change from block to
// block.
void R_DispatchLightmapCompute(const std::vector<int>& blocks, const std::vector<VkImageMemoryBarrier>& before,
                               const std::vector<VkImageMemoryBarrier>& after) {
    vulkanglobals_t& g = vulkan_globals;
    VkCommandBuffer cb = g.command_buffer;
    // The previous frame may still be sampling these images.
    g.vk_cmd_pipeline_barrier(cb, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 0,
                              nullptr, 0, nullptr, static_cast<uint32_t>(before.size()), before.data());
    R_BindPipeline(VK_PIPELINE_BIND_POINT_COMPUTE, g.update_lightmap_pipeline);
    const uint32_t constants[2] = {MAX_DLIGHTS, LMBLOCK_SIZE};
    g.vk_cmd_push_constants(cb, g.update_lightmap_pipeline.layout.handle, VK_SHADER_STAGE_COMPUTE_BIT, 0,
                            sizeof(constants), constants);
    // Dynamic offsets are consumed in binding order: styles at binding 5, then lights at binding
    // 6.
    const uint32_t offsets[2] = {cs.slot * STYLE_SLOT_BYTES, cs.slot * LIGHT_SLOT_BYTES};
    for (int block : blocks) {
        g.vk_cmd_bind_descriptor_sets(cb, VK_PIPELINE_BIND_POINT_COMPUTE, g.update_lightmap_pipeline.layout.handle, 0,
                                      1, &lightmap_blocks[block].computeset, 2, offsets);
        // One workgroup per 8 x 8 tile, 128 across and down only as far as surfaces reach: 10 tile
        // rows take 1280 groups where a full block takes 16384.
        vkCmdDispatch(cb, LM_TILES, static_cast<uint32_t>(lightmap_blocks[block].tilerows), 1);
    }
    g.vk_cmd_pipeline_barrier(cb, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 0,
                              nullptr, 0, nullptr, static_cast<uint32_t>(after.size()), after.data());
}

// Looks at the whole light array and not at one block, so a single live light anywhere keeps
// Unchanged from skipping any flagged block.
bool AnyLiveLight() {
    for (const dynamiclight_t& l : cl_dlights)
        if (l.radius > 0 && !(static_cast<double>(l.dietime) < cl.time)) return true;
    return false;
}

// True when the block's image already shows these styles without lights, and records the inputs otherwise.
bool Unchanged(int block, bool lit) {
    // Added entries are zeroed, so `computed` is false and the first call for a block never skips
    // it.
    if (static_cast<size_t>(block) >= cs.inputs.size()) cs.inputs.resize(static_cast<size_t>(block) + 1);
    blockinputs_t& in = cs.inputs[static_cast<size_t>(block)];
    // The stored `lit` matters as well as the new one: after the last light dies the image still
    // shows it. That update recomputes the block and stores false, and from the next one on the
    // block can be skipped.
    if (in.computed && !lit && !in.lit && std::memcmp(in.styles, lightstylevalues, sizeof(in.styles)) == 0) return true;
    in.computed = true;
    in.lit = lit;
    std::memcpy(in.styles, lightstylevalues, sizeof(in.styles));
    return false;
}

}  // namespace

void R_LightmapWrittenByCpu(int block) {
    // An index past the end belongs to a block that was never computed, so there is nothing to
    // invalidate.
    if (static_cast<size_t>(block) < cs.inputs.size()) cs.inputs[static_cast<size_t>(block)].computed = false;
}

void R_CreateLightBuffers() {
    VkSamplerCreateInfo sampler = {VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    sampler.magFilter = sampler.minFilter = VK_FILTER_NEAREST;
    sampler.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    sampler.addressModeU = sampler.addressModeV = sampler.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    VK_Check(vkCreateSampler(vulkan_globals.device, &sampler, nullptr, &cs.fetchsampler), "vkCreateSampler");
    // The two style slots are 512 bytes, 0 in whole KB; the 4096 bytes of the light slots give the
    // 4 below.
    Sys_Printf("Allocating lightstyles buffer (%u KB)\n", 0u);
    CreateMapped(cs.styles, 2 * STYLE_SLOT_BYTES);
    Sys_Printf("Allocating lights buffer (%u KB)\n", 4u);
    CreateMapped(cs.lights, 2 * LIGHT_SLOT_BYTES);
    std::memset(cs.styles.data, 0, 2 * STYLE_SLOT_BYTES);
    std::memset(cs.lights.data, 0, 2 * LIGHT_SLOT_BYTES);
}

// Vulkan requires that no submitted work still uses these objects. The block descriptor sets refer
// to them too, so they must not be used afterwards.
void R_DestroyLightBuffers() {
    if (cs.fetchsampler != VK_NULL_HANDLE) vkDestroySampler(vulkan_globals.device, cs.fetchsampler, nullptr);
    cs.fetchsampler = VK_NULL_HANDLE;
    DestroyMapped(cs.styles);
    DestroyMapped(cs.lights);
}

// R_FreeLightmapComputeData has to come between two calls, because the handles in `cs` are
// overwritten here.
uint8_t* R_AllocLightmapSurfaceData(int count) {
    if (host_dedicated || count <= 0 || vulkan_globals.device == VK_NULL_HANDLE) return nullptr;
    const VkDeviceSize size = static_cast<VkDeviceSize>(count) * 64;
    Sys_Printf("Allocating lightmap compute surface data (%u KB)\n", static_cast<unsigned>(size / 1024));
    cs.surfacebuffer = CreateBuffer(size, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(vulkan_globals.device, cs.surfacebuffer, &req);
    Allocate(cs.surfacememory, req.size, req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0, MEMORY_DEVICE);
    VK_Check(vkBindBufferMemory(vulkan_globals.device, cs.surfacebuffer, cs.surfacememory.handle, 0),
             "vkBindBufferMemory");
    cs.surfacebytes = size;
    VkCommandBuffer cb;
    VkBuffer staging;
    int32_t offset = 0;
    uint8_t* bytes = R_StagingAllocate(static_cast<int32_t>(size), 4, &cb, &staging, &offset);
    // Records that the caller leaves out reach the GPU as zeros.
    std::memset(bytes, 0, size);
    const VkBufferCopy region = {static_cast<VkDeviceSize>(offset), 0, size};
    // This only records the copy. The staging bytes are read when the command buffer executes,
    // which is why the caller can still fill them after the return.
    vkCmdCopyBuffer(cb, staging, cs.surfacebuffer, 1, &region);
    return bytes;
}

// Byte layout: styles at 0, plane normal at 4, plane distance at 16, block position at 20 and 24,
// packed texturemins at 28, then the s and t texture vectors at 32 and 48. The shader reads the
// same layout, so a change here needs one there.
void R_WriteLightmapSurfaceRecord(uint8_t* out, const surface_t& s) {
    std::memcpy(out, s.styles, 4);
    for (int k = 0; k < 3; ++k) PutFloat(out + 4 + 4 * k, s.plane->normal[k]);
    PutFloat(out + 16, s.plane->dist);
    PutUint(out + 20, static_cast<uint32_t>(s.light_s));
    PutUint(out + 24, static_cast<uint32_t>(s.light_t));
    // The bias of 32768 makes each signed value an unsigned 16-bit half: mins of -16 and 32 become
    // 32752 in the low half and 32800 in the high half. A value outside -32768..32767 would spill
    // out of its half.
    PutUint(out + 28, static_cast<uint32_t>(s.texturemins[0] + 32768) | static_cast<uint32_t>(s.texturemins[1] + 32768)
                                                                            << 16);
    for (int k = 0; k < 4; ++k) PutFloat(out + 32 + 4 * k, s.texinfo->vecs[0][k]);
    for (int k = 0; k < 4; ++k) PutFloat(out + 48 + 4 * k, s.texinfo->vecs[1][k]);
}

// Must run before R_SetupLightmapBlockCompute, which returns early for a block without a tile
// buffer.
void R_AllocLightmapTileBuffers() {
    if (host_dedicated || lightmap_blocks.empty() || vulkan_globals.device == VK_NULL_HANDLE) return;
    for (size_t i = 0; i < lightmap_blocks.size(); ++i)
        cs.tilebuffers.push_back(
            CreateBuffer(TILE_BUFFER_BYTES, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT));
    VkMemoryRequirements req;
    // The buffers are created alike, so the requirements of the first hold for all of them.
    vkGetBufferMemoryRequirements(vulkan_globals.device, cs.tilebuffers[0], &req);
    // Rounds the size up so that each buffer starts at a permitted offset: 1000 bytes at alignment
    // 256 would become 1024.
    const VkDeviceSize aligned = (req.size + req.alignment - 1) / req.alignment * req.alignment;
    Allocate(cs.tilememory, aligned * cs.tilebuffers.size(), req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0,
             MEMORY_DEVICE);
    for (size_t i = 0; i < cs.tilebuffers.size(); ++i) {
        VK_Check(vkBindBufferMemory(vulkan_globals.device, cs.tilebuffers[i], cs.tilememory.handle, aligned * i),
                 "vkBindBufferMemory");
        lightmap_blocks[i].tilebuffer = cs.tilebuffers[i];
    }
}

// Needs the block's textures, its tile buffer, the surface buffer and `tilebounds`, which may be
// freed once they are copied to staging here.
void R_SetupLightmapBlockCompute(int index) {
    lightmap_block_t& block = lightmap_blocks[index];
    if (!block.lightmaptexture || block.tilebuffer == VK_NULL_HANDLE) return;
    vulkanglobals_t& g = vulkan_globals;
    block.computeset = R_AllocateDescriptorSet(g.lightmap_compute_set_layout);

    VkCommandBuffer cb;
    VkBuffer staging;
    int32_t offset = 0;
    uint8_t* bytes = R_StagingAllocate(TILE_BUFFER_BYTES, 4, &cb, &staging, &offset);
    std::memcpy(bytes, block.tilebounds, TILE_BUFFER_BYTES);
    const VkBufferCopy region = {static_cast<VkDeviceSize>(offset), 0, TILE_BUFFER_BYTES};
    vkCmdCopyBuffer(cb, staging, block.tilebuffer, 1, &region);

    // The layout must match the one that the barriers of R_UpdateLightmapsCompute put the image in
    // during the dispatch.
    const VkDescriptorImageInfo output = {VK_NULL_HANDLE, block.lightmaptexture->target_view, VK_IMAGE_LAYOUT_GENERAL};
    const VkDescriptorImageInfo indices = {cs.fetchsampler, block.indextexture->image_view,
                                           VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    std::array<VkDescriptorImageInfo, 4> layers;
    for (int i = 0; i < 4; ++i)
        layers[i] = {cs.fetchsampler, block.styletextures[i]->image_view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    const VkDescriptorBufferInfo surfaces = {cs.surfacebuffer, 0, VK_WHOLE_SIZE};
    const VkDescriptorBufferInfo tiles = {block.tilebuffer, 0, TILE_BUFFER_BYTES};
    // The range is one slot, not the buffer; the dynamic offset given at bind time selects which.
    const VkDescriptorBufferInfo styles = {cs.styles.buffer, 0, STYLE_SLOT_BYTES};
    const VkDescriptorBufferInfo lights = {cs.lights.buffer, 0, LIGHT_SLOT_BYTES};

    std::array<VkWriteDescriptorSet, 7> writes = {};
    const VkDescriptorType types[7] = {
        VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,          VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,
        VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,         VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC,
        VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC};
    for (uint32_t i = 0; i < writes.size(); ++i) {
        writes[i].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        writes[i].dstSet = block.computeset;
        // The position in `types` is the binding number, so the order of both arrays follows the
        // set layout.
        writes[i].dstBinding = i;
        writes[i].descriptorCount = 1;
        writes[i].descriptorType = types[i];
    }
    writes[0].pImageInfo = &output;
    writes[1].pImageInfo = &indices;
    writes[2].pImageInfo = layers.data();
    // Binding 2 is an array with one image per style layer.
    writes[2].descriptorCount = 4;
    writes[3].pBufferInfo = &surfaces;
    writes[4].pBufferInfo = &tiles;
    writes[5].pBufferInfo = &styles;
    writes[6].pBufferInfo = &lights;
    vkUpdateDescriptorSets(g.device, static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
}

// Call it while lightmap_blocks still lists the old blocks, as their descriptor sets are recorded
// nowhere else, and when the GPU has finished with them.
void R_FreeLightmapComputeData() {
    if (vulkan_globals.device == VK_NULL_HANDLE) return;
    for (lightmap_block_t& block : lightmap_blocks) {
        if (block.computeset != VK_NULL_HANDLE)
            R_FreeDescriptorSet(block.computeset, vulkan_globals.lightmap_compute_set_layout);
        block.computeset = VK_NULL_HANDLE;
        block.tilebuffer = VK_NULL_HANDLE;
    }
    // Otherwise a block of the next map could pass for unchanged on the inputs of the old block
    // with the same index.
    cs.inputs.clear();
    for (VkBuffer b : cs.tilebuffers) vkDestroyBuffer(vulkan_globals.device, b, nullptr);
    cs.tilebuffers.clear();
    if (cs.tilememory.handle != VK_NULL_HANDLE)
        R_FreeVulkanMemory(cs.tilememory, &gpu_memstats.num_vulkan_misc_allocations);
    if (cs.surfacebuffer != VK_NULL_HANDLE) vkDestroyBuffer(vulkan_globals.device, cs.surfacebuffer, nullptr);
    cs.surfacebuffer = VK_NULL_HANDLE;
    if (cs.surfacememory.handle != VK_NULL_HANDLE)
        R_FreeVulkanMemory(cs.surfacememory, &gpu_memstats.num_vulkan_misc_allocations);
    cs.surfacememory = {};
    cs.tilememory = {};
}

// The lights and styles are written even when no block is flagged. A block without a descriptor
// set keeps its flag; for the others the flag is cleared even if the dispatch is then skipped.
void R_UpdateLightmapsCompute() {
    if (cs.styles.buffer == VK_NULL_HANDLE) return;
    WriteFrameData();
    // Kept across frames so that a steady frame allocates nothing.
    static std::vector<int> group;
    static std::vector<VkImageMemoryBarrier> before, after;
    group.clear();
    before.clear();
    after.clear();
    const bool lit = AnyLiveLight();
    for (int i = 0; i < static_cast<int>(lightmap_blocks.size()); ++i) {
        lightmap_block_t& block = lightmap_blocks[i];
        if (!block.changed || block.computeset == VK_NULL_HANDLE) continue;
        block.changed = 0;
        if (Unchanged(i, lit)) continue;
        const VkImage image = block.lightmaptexture->image;
        group.push_back(i);
        // UNDEFINED lets the driver drop the old texels, which is acceptable because the dispatch
        // covers all tile rows with surfaces. The source access is 0 since earlier frames only
        // read the image, and waiting for them is enough.
        before.push_back(
            GL_ImageBarrier(image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, 0, VK_ACCESS_SHADER_WRITE_BIT));
        after.push_back(GL_ImageBarrier(image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                        VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT));
        // 150 blocks go out as 64, 64 and, after the loop, 22.
        if (static_cast<int>(group.size()) == MAX_GROUP) {
            R_DispatchLightmapCompute(group, before, after);
            group.clear();
            before.clear();
            after.clear();
        }
    }
    if (!group.empty()) R_DispatchLightmapCompute(group, before, after);
    // Flipped only after the last group, because all groups of one update read the slot written
    // above.
    cs.slot ^= 1;
}
