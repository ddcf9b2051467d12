// The renderer's Vulkan state: the device, the queue, the formats and features chosen at start-up, the frame's
// command buffer and bound pipeline, and every layout, sampler and pipeline that drawing code uses. One record,
// filled by the device and swapchain code and read by every drawing module.
#pragma once

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>

// A pipeline layout with the one push-constant range that the bound-pipeline cache compares and zero-fills.
struct vulkanpipelinelayout_t {
    VkPipelineLayout handle;
    VkPushConstantRange push_constant_range;
};

struct vulkanpipeline_t {
    VkPipeline handle;
    vulkanpipelinelayout_t layout;
};

// A set layout with the number of descriptors of each type in one set, for the descriptor counters.
struct vulkandescriptorsetlayout_t {
    VkDescriptorSetLayout handle;
    int32_t num_combined_image_samplers;
    int32_t num_ubos;
    int32_t num_ubos_dynamic;
    int32_t num_buffers;
    int32_t num_input_attachments;
    int32_t num_storage_images;
};

constexpr int NUM_PARTICLE_BLEND_MODES = 8;
constexpr int NUM_WORLD_PIPELINES = 8;

struct vulkanglobals_t {
    VkDevice device;
    bool device_idle;
    VkQueue queue;
    VkCommandBuffer command_buffer;
    vulkanpipeline_t current_pipeline;
    std::array<float, 4> color_clear_value;
    VkFormat swap_chain_format;
    bool want_full_screen_exclusive;
    bool swap_chain_full_screen_exclusive;
    bool swap_chain_full_screen_acquired;
    VkPhysicalDeviceProperties device_properties;
    VkPhysicalDeviceFeatures device_features;  // what the device offers; only four of them are enabled
    VkPhysicalDeviceMemoryProperties memory_properties;
    uint32_t gfx_queue_family_index;
    VkFormat color_format;
    VkFormat depth_format;
    VkSampleCountFlagBits sample_count;
    bool supersampling;
    bool non_solid_fill;
    bool screen_effects_sops;
    bool get_surface_capabilities_2;
    bool get_physical_device_properties_2;
    bool vulkan_1_1_available;
    bool dedicated_allocation;
    bool full_screen_exclusive;

    std::array<VkImage, 2> color_buffers;
    VkBuffer fan_index_buffer;
    uint32_t staging_buffer_size;

    VkRenderPass main_render_pass;
    std::array<VkClearValue, 3> main_clear_values;
    std::array<VkRenderPassBeginInfo, 2> main_render_pass_begin_infos;
    VkRenderPass ui_render_pass;
    VkRenderPassBeginInfo ui_render_pass_begin_info;
    VkRenderPass warp_render_pass;

    // Pipelines; "[2]" pairs are the scene render pass and the UI render pass.
    std::array<vulkanpipeline_t, 2> basic_alphatest_pipeline;
    std::array<vulkanpipeline_t, 2> basic_notex_blend_pipeline;
    vulkanpipeline_t fullscreen_blend_pipeline;
    std::array<vulkanpipeline_t, 2> basic_blend_pipeline;
    vulkanpipeline_t raster_tex_warp_pipeline;
    vulkanpipeline_t cs_tex_warp_pipeline;
    vulkanpipeline_t particle_pipeline;
    std::array<vulkanpipeline_t, 2 * NUM_PARTICLE_BLEND_MODES> fte_particle_pipelines;
    vulkanpipeline_t sprite_pipeline;
    vulkanpipeline_t sky_stencil_pipeline;
    vulkanpipeline_t sky_color_pipeline;
    vulkanpipeline_t sky_box_pipeline;
    vulkanpipeline_t sky_layer_pipeline;
    vulkanpipeline_t showtris_pipeline;
    vulkanpipeline_t showtris_depth_test_pipeline;
    vulkanpipeline_t showbboxes_pipeline;
    std::array<vulkanpipeline_t, NUM_WORLD_PIPELINES> world_pipelines;
    vulkanpipeline_t alias_pipeline;
    vulkanpipeline_t alias_alphatest_pipeline;
    vulkanpipeline_t alias_blend_pipeline;
    vulkanpipeline_t alias_alphatest_blend_pipeline;
    vulkanpipeline_t alias_showtris_pipeline;
    vulkanpipeline_t alias_showtris_depth_test_pipeline;
    vulkanpipeline_t postprocess_pipeline;
    vulkanpipeline_t screen_effects_pipeline;
    vulkanpipeline_t screen_effects_scale_pipeline;
    vulkanpipeline_t screen_effects_scale_sops_pipeline;
    vulkanpipeline_t update_lightmap_pipeline;

    vulkanpipelinelayout_t basic_pipeline_layout;
    vulkanpipelinelayout_t world_pipeline_layout;
    vulkanpipelinelayout_t alias_pipeline_layout;
    vulkanpipelinelayout_t sky_layer_pipeline_layout;
    vulkanpipelinelayout_t postprocess_pipeline_layout;
    vulkanpipelinelayout_t screen_effects_pipeline_layout;
    vulkanpipelinelayout_t cs_tex_warp_pipeline_layout;
    vulkanpipelinelayout_t update_lightmap_pipeline_layout;

    VkDescriptorPool descriptor_pool;
    vulkandescriptorsetlayout_t single_texture_set_layout;
    vulkandescriptorsetlayout_t ubo_set_layout;
    vulkandescriptorsetlayout_t input_attachment_set_layout;
    vulkandescriptorsetlayout_t screen_effects_set_layout;
    vulkandescriptorsetlayout_t single_texture_cs_write_set_layout;
    vulkandescriptorsetlayout_t lightmap_compute_set_layout;

    // The fixed samplers have no LOD bias; the biased ones follow supersampling and the render scale.
    VkSampler point_sampler;
    VkSampler linear_sampler;
    VkSampler point_aniso_sampler;
    VkSampler linear_aniso_sampler;
    VkSampler point_sampler_lod_bias;
    VkSampler linear_sampler_lod_bias;
    VkSampler point_aniso_sampler_lod_bias;
    VkSampler linear_aniso_sampler_lod_bias;

    PFN_vkCmdBindPipeline vk_cmd_bind_pipeline;
    PFN_vkCmdPushConstants vk_cmd_push_constants;
    PFN_vkCmdBindDescriptorSets vk_cmd_bind_descriptor_sets;
    PFN_vkCmdBindIndexBuffer vk_cmd_bind_index_buffer;
    PFN_vkCmdBindVertexBuffers vk_cmd_bind_vertex_buffers;
    PFN_vkCmdDraw vk_cmd_draw;
    PFN_vkCmdDrawIndexed vk_cmd_draw_indexed;
    PFN_vkCmdPipelineBarrier vk_cmd_pipeline_barrier;
    PFN_vkCmdCopyBufferToImage vk_cmd_copy_buffer_to_image;
};

extern vulkanglobals_t vulkan_globals;

// Fatal through Sys_Error with "<call> failed" unless the result is VK_SUCCESS.
void VK_Check(VkResult result, const char* call);
