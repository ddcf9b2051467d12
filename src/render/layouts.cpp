/*
 * Builds the Vulkan descriptor-set layouts, the pool and the pipeline layouts into vulkan_globals,
 * and hands out single descriptor sets. The set layouts come first, because pipeline layouts and
 * set allocation both read their handles; allocation needs the pool too. Each set layout also
 * records how many descriptors of each type it holds, and R_AllocateDescriptorSet and
 * R_FreeDescriptorSet add or subtract those numbers in gpu_memstats. R_DestroyLayouts takes
 * everything down and clears the handles, so the create functions can run again.
 */
#include "render/layouts.h"

#include <array>
#include <initializer_list>

#include "core/console.h"
#include "platform/system.h"
#include "render/gpu_heap.h"

namespace {

constexpr VkShaderStageFlags ALL_GRAPHICS = VK_SHADER_STAGE_ALL_GRAPHICS;
constexpr uint32_t PUSH_CONSTANT_SIZE_3D = 84;

struct binding_t {
    VkDescriptorType type;
    VkShaderStageFlags stages;
    uint32_t count;
};

// Adds the descriptors of one binding, not one per binding: an array of four samplers counts as
// four. Types without a counter are passed over.
void AddCount(vulkandescriptorsetlayout_t& layout, const binding_t& b) {
    const auto n = static_cast<int32_t>(b.count);
    switch (b.type) {
        case VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER: layout.num_combined_image_samplers += n; break;
        case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER: layout.num_ubos += n; break;
        case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC: layout.num_ubos_dynamic += n; break;
        case VK_DESCRIPTOR_TYPE_STORAGE_BUFFER: layout.num_buffers += n; break;
        case VK_DESCRIPTOR_TYPE_INPUT_ATTACHMENT: layout.num_input_attachments += n; break;
        case VK_DESCRIPTOR_TYPE_STORAGE_IMAGE: layout.num_storage_images += n; break;
        default: break;
    }
}

void CreateSetLayout(vulkandescriptorsetlayout_t& layout, std::initializer_list<binding_t> bindings) {
    // Starting from zero keeps the counts right when the layouts are created a second time, since
    // AddCount only adds.
    layout = {};
    std::array<VkDescriptorSetLayoutBinding, 8> vk_bindings{};
    uint32_t n = 0;
    for (const binding_t& b : bindings) {
        // The position in the list becomes the binding number that shaders use, so reordering a
        // list changes the shader interface. There is room for eight bindings; the longest list
        // here, the lightmap one, has seven.
        vk_bindings[n] = {n, b.type, b.count, b.stages, nullptr};
        AddCount(layout, b);
        ++n;
    }
    VkDescriptorSetLayoutCreateInfo info = {VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    info.bindingCount = n;
    info.pBindings = vk_bindings.data();
    VK_Check(vkCreateDescriptorSetLayout(vulkan_globals.device, &info, nullptr, &layout.handle),
             "vkCreateDescriptorSetLayout");
}

void CreatePipelineLayout(vulkanpipelinelayout_t& layout, std::initializer_list<VkDescriptorSetLayout> sets,
                          VkShaderStageFlags stages, uint32_t push_size) {
    std::array<VkDescriptorSetLayout, 4> handles{};
    uint32_t n = 0;
    // The position in the list is the set number in the shaders. Four is also the number of bound
    // sets that every Vulkan device must support.
    for (VkDescriptorSetLayout set : sets) handles[n++] = set;
    // A single range from offset 0; its size has to be a multiple of 4, and 84 bytes stays below
    // the 128 that Vulkan guarantees.
    layout.push_constant_range = {stages, 0, push_size};
    VkPipelineLayoutCreateInfo info = {VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    info.setLayoutCount = n;
    info.pSetLayouts = handles.data();
    info.pushConstantRangeCount = 1;
    info.pPushConstantRanges = &layout.push_constant_range;
    VK_Check(vkCreatePipelineLayout(vulkan_globals.device, &info, nullptr, &layout.handle), "vkCreatePipelineLayout");
}

// `sign` is 1 for a new set and -1 for a freed one. A lightmap set, for example, moves the sampler
// counter by 5: one single sampler and an array of four.
void Count(const vulkandescriptorsetlayout_t& layout, int sign) {
    gpu_memstats.num_vulkan_combined_image_samplers += sign * layout.num_combined_image_samplers;
    gpu_memstats.num_vulkan_ubos_dynamic += sign * layout.num_ubos_dynamic;
    gpu_memstats.num_vulkan_ubos += sign * layout.num_ubos;
    gpu_memstats.num_vulkan_storage_buffers += sign * layout.num_buffers;
    gpu_memstats.num_vulkan_input_attachments += sign * layout.num_input_attachments;
    gpu_memstats.num_vulkan_storage_images += sign * layout.num_storage_images;
}

}  // namespace

void R_CreateDescriptorSetLayouts() {
    Sys_Printf("Creating descriptor set layouts\n");
    vulkanglobals_t& g = vulkan_globals;
    constexpr VkShaderStageFlags CS = VK_SHADER_STAGE_COMPUTE_BIT;
    constexpr VkDescriptorType SAMPLER = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    constexpr VkDescriptorType STORAGE_IMAGE = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    constexpr VkDescriptorType STORAGE_BUFFER = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    constexpr VkDescriptorType UBO_DYNAMIC = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC;
    // Visible to compute as well, because the texture warp pipeline layout takes this same set
    // layout next to the drawing ones.
    CreateSetLayout(g.single_texture_set_layout, {{SAMPLER, VK_SHADER_STAGE_FRAGMENT_BIT | CS, 1}});
    CreateSetLayout(g.ubo_set_layout, {{UBO_DYNAMIC, ALL_GRAPHICS, 1}});
    CreateSetLayout(g.input_attachment_set_layout,
                    {{VK_DESCRIPTOR_TYPE_INPUT_ATTACHMENT, VK_SHADER_STAGE_FRAGMENT_BIT, 1}});
    CreateSetLayout(g.screen_effects_set_layout, {{SAMPLER, CS, 1}, {STORAGE_IMAGE, CS, 1}});
    CreateSetLayout(g.single_texture_cs_write_set_layout, {{STORAGE_IMAGE, CS, 1}});
    CreateSetLayout(g.lightmap_compute_set_layout, {{STORAGE_IMAGE, CS, 1},
                                                    {SAMPLER, CS, 1},
                                                    {SAMPLER, CS, 4},
                                                    {STORAGE_BUFFER, CS, 1},
                                                    {STORAGE_BUFFER, CS, 1},
                                                    {UBO_DYNAMIC, CS, 1},
                                                    {UBO_DYNAMIC, CS, 1}});
}

void R_CreateDescriptorPool() {
    const std::array<VkDescriptorPoolSize, 5> sizes = {{
        {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 4609},
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, 528},
        {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 512},
        {VK_DESCRIPTOR_TYPE_INPUT_ATTACHMENT, 2},
        {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 4352},
    }};
    VkDescriptorPoolCreateInfo info = {VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    // Needed for vkFreeDescriptorSets; without it sets could only be returned by resetting the
    // whole pool.
    info.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    // Sets and descriptors run out separately: each lightmap set takes one of these sets, 5
    // samplers, 2 storage buffers, 2 dynamic uniform buffers and 1 storage image.
    info.maxSets = 4384;
    info.poolSizeCount = sizes.size();
    info.pPoolSizes = sizes.data();
    VK_Check(vkCreateDescriptorPool(vulkan_globals.device, &info, nullptr, &vulkan_globals.descriptor_pool),
             "vkCreateDescriptorPool");
}

void R_CreatePipelineLayouts() {
    Sys_Printf("Creating pipeline layouts\n");
    vulkanglobals_t& g = vulkan_globals;
    const VkDescriptorSetLayout tex = g.single_texture_set_layout.handle;
    // The layouts with ALL_GRAPHICS share the push range and the texture layout at set 0, so under
    // Vulkan's compatibility rules a bound set 0 and pushed constants stay valid when switching
    // among them.
    CreatePipelineLayout(g.basic_pipeline_layout, {tex}, ALL_GRAPHICS, PUSH_CONSTANT_SIZE_3D);
    CreatePipelineLayout(g.world_pipeline_layout, {tex, tex, tex}, ALL_GRAPHICS, PUSH_CONSTANT_SIZE_3D);
    CreatePipelineLayout(g.alias_pipeline_layout, {tex, tex, g.ubo_set_layout.handle}, ALL_GRAPHICS,
                         PUSH_CONSTANT_SIZE_3D);
    CreatePipelineLayout(g.sky_layer_pipeline_layout, {tex, tex}, ALL_GRAPHICS, PUSH_CONSTANT_SIZE_3D);
    CreatePipelineLayout(g.postprocess_pipeline_layout, {g.input_attachment_set_layout.handle},
                         VK_SHADER_STAGE_FRAGMENT_BIT, 8);
    CreatePipelineLayout(g.screen_effects_pipeline_layout, {g.screen_effects_set_layout.handle},
                         VK_SHADER_STAGE_COMPUTE_BIT, 28);
    CreatePipelineLayout(g.cs_tex_warp_pipeline_layout, {tex, g.single_texture_cs_write_set_layout.handle},
                         VK_SHADER_STAGE_COMPUTE_BIT, 4);
    CreatePipelineLayout(g.update_lightmap_pipeline_layout, {g.lightmap_compute_set_layout.handle},
                         VK_SHADER_STAGE_COMPUTE_BIT, 8);
}

void R_DestroyLayouts() {
    vulkanglobals_t& g = vulkan_globals;
    for (vulkanpipelinelayout_t* layout :
         {&g.basic_pipeline_layout, &g.world_pipeline_layout, &g.alias_pipeline_layout, &g.sky_layer_pipeline_layout,
          &g.postprocess_pipeline_layout, &g.screen_effects_pipeline_layout, &g.cs_tex_warp_pipeline_layout,
          &g.update_lightmap_pipeline_layout}) {
        // Null handles are skipped, so this also works after a partial creation or when called
        // twice.
        if (layout->handle != VK_NULL_HANDLE) vkDestroyPipelineLayout(g.device, layout->handle, nullptr);
        *layout = {};
    }
    // This frees every set still allocated from the pool, so handles kept elsewhere are invalid
    // afterwards.
    if (g.descriptor_pool != VK_NULL_HANDLE) vkDestroyDescriptorPool(g.device, g.descriptor_pool, nullptr);
    g.descriptor_pool = VK_NULL_HANDLE;
    for (vulkandescriptorsetlayout_t* layout :
         {&g.single_texture_set_layout, &g.ubo_set_layout, &g.input_attachment_set_layout, &g.screen_effects_set_layout,
          &g.single_texture_cs_write_set_layout, &g.lightmap_compute_set_layout}) {
        if (layout->handle != VK_NULL_HANDLE) vkDestroyDescriptorSetLayout(g.device, layout->handle, nullptr);
        *layout = {};
    }
}

VkDescriptorSet R_AllocateDescriptorSet(const vulkandescriptorsetlayout_t& layout) {
    VkDescriptorSetAllocateInfo info = {VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    info.descriptorPool = vulkan_globals.descriptor_pool;
    info.descriptorSetCount = 1;
    info.pSetLayouts = &layout.handle;
    VkDescriptorSet set = VK_NULL_HANDLE;
    VK_Check(vkAllocateDescriptorSets(vulkan_globals.device, &info, &set), "vkAllocateDescriptorSets");
    Count(layout, 1);
    return set;
}

void R_FreeDescriptorSet(VkDescriptorSet set, const vulkandescriptorsetlayout_t& layout) {
    if (set == VK_NULL_HANDLE) return;
    vkFreeDescriptorSets(vulkan_globals.device, vulkan_globals.descriptor_pool, 1, &set);
    // The layout must be the one the set was allocated with, or the counters drift.
    Count(layout, -1);
}
