/*
 * Creates, and later destroys, the graphics and compute pipelines in vulkan_globals. All graphics
 * pipelines are made from one shared, mutable template, `state`: R_InitDefaultPipelineState fills
 * it, small setters change parts, and CreateGraphics builds from whatever it holds at that moment.
 * Settings therefore carry over from one pipeline to the next, and functions put back what the
 * following ones expect, so the order of the calls in R_CreatePipelines matters. Shader modules
 * exist only while that function runs; the pipeline cache lives until R_DestroyPipelineCache.
 */
#include "render/pipelines.h"

#include <array>
#include <cstddef>
#include <initializer_list>

#include "core/console.h"
#include "core/errors.h"
#include "platform/system.h"
#include "render/shader_modules.h"
#include "render/vulkan_globals.h"

namespace {

constexpr VkColorComponentFlags RGBA =
    VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;

// Indexed by shadermodule_t; entries are null outside R_CreatePipelines and for shaders that are
// skipped on this device.
std::array<VkShaderModule, SHADER_COUNT> modules;
// Kept across swapchain rebuilds, so that a video restart does not compile every pipeline again.
VkPipelineCache pipeline_cache;

// The template that every graphics pipeline starts from; each pipeline changes only what differs.
struct pipelinestate_t {
    std::array<VkPipelineShaderStageCreateInfo, 2> stages;
    VkPipelineVertexInputStateCreateInfo vertex_input;
    // Fixed arrays large enough for the widest format, the alias one with five attributes from
    // three buffers; the counts in vertex_input tell how many are in use.
    std::array<VkVertexInputAttributeDescription, 5> attributes;
    std::array<VkVertexInputBindingDescription, 3> bindings;
    VkPipelineInputAssemblyStateCreateInfo input_assembly;
    VkPipelineViewportStateCreateInfo viewport;
    VkPipelineRasterizationStateCreateInfo rasterization;
    VkPipelineMultisampleStateCreateInfo multisample;
    VkPipelineDepthStencilStateCreateInfo depth_stencil;
    VkPipelineColorBlendAttachmentState blend_attachment;
    VkPipelineColorBlendStateCreateInfo blend;
    // Holds viewport, scissor and depth bias in that order; a dynamicStateCount of 2 or 3 decides
    // whether the depth bias is dynamic too.
    std::array<VkDynamicState, 3> dynamic_states;
    VkPipelineDynamicStateCreateInfo dynamic;
    VkGraphicsPipelineCreateInfo info;
};

// Contains pointers into itself, set in R_InitDefaultPipelineState, so a copy would still refer to
// this object's members.
pipelinestate_t state;

void R_CreateShaderModules() {
    for (int i = 0; i < SHADER_COUNT; ++i) {
        modules[i] = VK_NULL_HANDLE;
        const bool sops = i == SHADER_SCREEN_EFFECTS_8BIT_SCALE_SOPS || i == SHADER_SCREEN_EFFECTS_10BIT_SCALE_SOPS;
        // Left null without screen_effects_sops; CreateComputePipelines tests the same flag before
        // using these two modules.
        if (sops && !vulkan_globals.screen_effects_sops) continue;
        VkShaderModuleCreateInfo info = {VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
        info.codeSize = embedded_shaders[i].size_bytes();
        info.pCode = embedded_shaders[i].data();
        VK_Check(vkCreateShaderModule(vulkan_globals.device, &info, nullptr, &modules[i]), "vkCreateShaderModule");
    }
}

void R_DestroyShaderModules() {
    for (VkShaderModule& module : modules) {
        if (module != VK_NULL_HANDLE) vkDestroyShaderModule(vulkan_globals.device, module, nullptr);
        module = VK_NULL_HANDLE;
    }
}

VkPipelineShaderStageCreateInfo Stage(VkShaderStageFlagBits stage, shadermodule_t module) {
    VkPipelineShaderStageCreateInfo info = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
    info.stage = stage;
    // Copies the module handle, so R_CreateShaderModules has to run before any stage is filled in.
    info.module = modules[module];
    info.pName = "main";
    return info;
}

void SetShaders(shadermodule_t vertex, shadermodule_t fragment) {
    state.stages[0] = Stage(VK_SHADER_STAGE_VERTEX_BIT, vertex);
    state.stages[1] = Stage(VK_SHADER_STAGE_FRAGMENT_BIT, fragment);
    // Set each time because the sky stencil pipeline lowers the count to 1.
    state.info.stageCount = 2;
}

// One interleaved vertex buffer of `stride` bytes per vertex.
void SetInterleavedVertexFormat(uint32_t stride, std::initializer_list<VkVertexInputAttributeDescription> attributes) {
    state.bindings[0] = {0, stride, VK_VERTEX_INPUT_RATE_VERTEX};
    uint32_t count = 0;
    // Each attribute is location, binding, format and byte offset. Locations must match the vertex
    // shader chosen with SetShaders.
    for (const VkVertexInputAttributeDescription& attribute : attributes) state.attributes[count++] = attribute;
    state.vertex_input.vertexBindingDescriptionCount = 1;
    state.vertex_input.vertexAttributeDescriptionCount = count;
}

// Position, texture coordinates and colour of the 2D, particle and sprite vertices.
void SetBasicVertexFormat() {
    // 12 bytes of position, 8 of texture coordinates and 4 of colour make the stride of 24.
    SetInterleavedVertexFormat(24, {{0, 0, VK_FORMAT_R32G32B32_SFLOAT, 0},
                                    {1, 0, VK_FORMAT_R32G32_SFLOAT, 12},
                                    {2, 0, VK_FORMAT_R8G8B8A8_UNORM, 20}});
}

// Position, texture and lightmap coordinates.
void SetWorldVertexFormat() {
    SetInterleavedVertexFormat(28, {{0, 0, VK_FORMAT_R32G32B32_SFLOAT, 0},
                                    {1, 0, VK_FORMAT_R32G32_SFLOAT, 12},
                                    {2, 0, VK_FORMAT_R32G32_SFLOAT, 20}});
}

void SetSkyVertexFormat() {
    SetInterleavedVertexFormat(32, {{0, 0, VK_FORMAT_R32G32B32_SFLOAT, 0},
                                    {1, 0, VK_FORMAT_R32G32_SFLOAT, 12},
                                    {2, 0, VK_FORMAT_R32G32_SFLOAT, 20},
                                    {3, 0, VK_FORMAT_R8G8B8A8_UNORM, 28}});
}

void SetAliasVertexFormat() {
    // Three separate buffers of 8 bytes per vertex: binding 0 carries two floats, while bindings 1
    // and 2 have the same layout of an unsigned and a signed 4-byte vector, so the shader gets two
    // sets of both.
    state.bindings[0] = {0, 8, VK_VERTEX_INPUT_RATE_VERTEX};
    state.bindings[1] = {1, 8, VK_VERTEX_INPUT_RATE_VERTEX};
    state.bindings[2] = {2, 8, VK_VERTEX_INPUT_RATE_VERTEX};
    state.attributes[0] = {0, 0, VK_FORMAT_R32G32_SFLOAT, 0};
    state.attributes[1] = {1, 1, VK_FORMAT_R8G8B8A8_UNORM, 0};
    state.attributes[2] = {2, 1, VK_FORMAT_R8G8B8A8_SNORM, 4};
    state.attributes[3] = {3, 2, VK_FORMAT_R8G8B8A8_UNORM, 0};
    state.attributes[4] = {4, 2, VK_FORMAT_R8G8B8A8_SNORM, 4};
    state.vertex_input.vertexBindingDescriptionCount = 3;
    state.vertex_input.vertexAttributeDescriptionCount = 5;
}

void SetWireframeVertexFormat() {
    state.bindings[0] = {0, 24, VK_VERTEX_INPUT_RATE_VERTEX};
    state.attributes[0] = {0, 0, VK_FORMAT_R32G32B32_SFLOAT, 0};
    state.vertex_input.vertexBindingDescriptionCount = 1;
    state.vertex_input.vertexAttributeDescriptionCount = 1;
}

void SetSampleCount(VkSampleCountFlagBits samples, bool sample_shading) {
    state.multisample.rasterizationSamples = samples;
    state.multisample.sampleShadingEnable = sample_shading ? VK_TRUE : VK_FALSE;
    // A minimum of 1.0 asks for the fragment shader to run for each sample instead of once per
    // pixel.
    state.multisample.minSampleShading = sample_shading ? 1.0f : 0.0f;
}

void SetRenderPass(VkRenderPass pass, uint32_t subpass) {
    // Leaves the sample count alone: it must match the attachments of the chosen subpass, so
    // callers set it along with the pass.
    state.info.renderPass = pass;
    state.info.subpass = subpass;
}

void SetSceneRenderPass() {
    SetRenderPass(vulkan_globals.main_render_pass, 0);
    SetSampleCount(vulkan_globals.sample_count, vulkan_globals.supersampling);
}

void SetUIRenderPass() {
    SetRenderPass(vulkan_globals.ui_render_pass, 0);
    SetSampleCount(VK_SAMPLE_COUNT_1_BIT, false);
}

void SetDepth(bool test, bool write) {
    state.depth_stencil.depthTestEnable = test ? VK_TRUE : VK_FALSE;
    state.depth_stencil.depthWriteEnable = write ? VK_TRUE : VK_FALSE;
}

void SetBlend(bool on) {
    state.blend_attachment.blendEnable = on ? VK_TRUE : VK_FALSE;
    // The factors are set even when blending is off, which also undoes what SetParticleBlend left
    // here. With alpha 0.25 the result is 0.25 of the new colour plus 0.75 of the old.
    state.blend_attachment.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    state.blend_attachment.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    state.blend_attachment.colorBlendOp = VK_BLEND_OP_ADD;
    state.blend_attachment.srcAlphaBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    state.blend_attachment.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    state.blend_attachment.alphaBlendOp = VK_BLEND_OP_ADD;
}

void SetLayout(const vulkanpipelinelayout_t& layout) {
    state.info.layout = layout.handle;
}

void R_InitDefaultPipelineState() {
    vulkanglobals_t& g = vulkan_globals;
    // Clears what an earlier run left, such as handles of shader modules destroyed since.
    state = {};
    state.vertex_input = {VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    state.vertex_input.pVertexBindingDescriptions = state.bindings.data();
    state.vertex_input.pVertexAttributeDescriptions = state.attributes.data();
    SetBasicVertexFormat();

    state.input_assembly = {VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    state.input_assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;

    state.viewport = {VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    state.viewport.viewportCount = 1;
    state.viewport.scissorCount = 1;
    state.dynamic_states = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_DEPTH_BIAS};
    state.dynamic = {VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    // Only viewport and scissor; the third entry is switched on where the drawing code sets the
    // depth bias itself.
    state.dynamic.dynamicStateCount = 2;
    state.dynamic.pDynamicStates = state.dynamic_states.data();

    state.rasterization = {VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    state.rasterization.polygonMode = VK_POLYGON_MODE_FILL;
    state.rasterization.cullMode = VK_CULL_MODE_BACK_BIT;
    state.rasterization.frontFace = VK_FRONT_FACE_CLOCKWISE;
    state.rasterization.lineWidth = 1.0f;

    state.multisample = {VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    SetSampleCount(g.sample_count, g.supersampling);

    state.depth_stencil = {VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    // A larger depth value wins, so a positive depth bias brings a surface forward.
    state.depth_stencil.depthCompareOp = VK_COMPARE_OP_GREATER_OR_EQUAL;
    // Zero would mean VK_COMPARE_OP_NEVER, so the unused stencil state is given a compare that
    // passes.
    state.depth_stencil.front.compareOp = VK_COMPARE_OP_ALWAYS;
    state.depth_stencil.back.compareOp = VK_COMPARE_OP_ALWAYS;

    SetBlend(false);
    state.blend_attachment.colorWriteMask = RGBA;
    state.blend = {VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    state.blend.attachmentCount = 1;
    state.blend.pAttachments = &state.blend_attachment;

    state.info = {VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    state.info.pStages = state.stages.data();
    state.info.pVertexInputState = &state.vertex_input;
    state.info.pInputAssemblyState = &state.input_assembly;
    state.info.pViewportState = &state.viewport;
    state.info.pRasterizationState = &state.rasterization;
    state.info.pMultisampleState = &state.multisample;
    state.info.pDepthStencilState = &state.depth_stencil;
    state.info.pColorBlendState = &state.blend;
    state.info.pDynamicState = &state.dynamic;
    // -1 means no base by index; the world pipelines name their base by handle, which needs -1
    // here too.
    state.info.basePipelineIndex = -1;
    SetShaders(SHADER_BASIC_VERT, SHADER_BASIC_FRAG);
    SetLayout(g.basic_pipeline_layout);
    SetSceneRenderPass();
}

void CreateGraphics(vulkanpipeline_t& pipeline, const vulkanpipelinelayout_t& layout) {
    SetLayout(layout);
    // Vulkan reads the template only during this call, so it can be changed as soon as the call
    // returns.
    VK_Check(
        vkCreateGraphicsPipelines(vulkan_globals.device, pipeline_cache, 1, &state.info, nullptr, &pipeline.handle),
        "vkCreateGraphicsPipelines");
    pipeline.layout = layout;
}

void CreateCompute(vulkanpipeline_t& pipeline, const vulkanpipelinelayout_t& layout, shadermodule_t module,
                   VkPipelineShaderStageCreateFlags flags = 0) {
    VkComputePipelineCreateInfo info = {VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
    info.stage = Stage(VK_SHADER_STAGE_COMPUTE_BIT, module);
    info.stage.flags = flags;
    info.layout = layout.handle;
    info.basePipelineIndex = -1;
    VK_Check(vkCreateComputePipelines(vulkan_globals.device, pipeline_cache, 1, &info, nullptr, &pipeline.handle),
             "vkCreateComputePipelines");
    pipeline.layout = layout;
}

// Both halves: index 0 in the scene pass with its sample count, index 1 in the UI pass with one sample.
void CreateScenePair(std::array<vulkanpipeline_t, 2>& pair) {
    // A pipeline works only in render passes compatible with the one it was made for, hence two
    // with otherwise equal state.
    SetSceneRenderPass();
    CreateGraphics(pair[0], vulkan_globals.basic_pipeline_layout);
    SetUIRenderPass();
    CreateGraphics(pair[1], vulkan_globals.basic_pipeline_layout);
    // Callers go on with the scene pass, so it is put back.
    SetSceneRenderPass();
}

void SetParticleBlend(int mode) {
    static constexpr struct {
        VkBlendFactor src;
        VkBlendFactor dst;
    } factors[NUM_PARTICLE_BLEND_MODES] = {
        {VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA},
        {VK_BLEND_FACTOR_SRC_COLOR, VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR},
        {VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE},
        {VK_BLEND_FACTOR_SRC_COLOR, VK_BLEND_FACTOR_ONE},
        {VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR},
        {VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA},
        {VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR},
        {VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA},
    };
    // Both alpha factors follow the colour source factor, and subtraction is done with the add operation: the
    // effect files were tuned against exactly this.
    state.blend_attachment.blendEnable = VK_TRUE;
    // `mode` indexes the table directly. Mode 2 adds light: source 0.8 at alpha 0.5 over 0.4 gives
    // 0.4 + 0.4 = 0.8, where mode 0 gives 0.4 + 0.2 = 0.6.
    state.blend_attachment.srcColorBlendFactor = factors[mode].src;
    state.blend_attachment.dstColorBlendFactor = factors[mode].dst;
    state.blend_attachment.srcAlphaBlendFactor = factors[mode].src;
    state.blend_attachment.dstAlphaBlendFactor = factors[mode].src;
    state.blend_attachment.colorBlendOp = VK_BLEND_OP_ADD;
    state.blend_attachment.alphaBlendOp = VK_BLEND_OP_ADD;
}

void R_CreateBasicPipelines() {
    vulkanglobals_t& g = vulkan_globals;
    SetShaders(SHADER_BASIC_VERT, SHADER_BASIC_ALPHATEST_FRAG);
    // Blending is still off from the defaults, so these pixels replace what is there and may write
    // depth as well.
    SetDepth(true, true);
    CreateScenePair(g.basic_alphatest_pipeline);

    SetShaders(SHADER_BASIC_VERT, SHADER_BASIC_NOTEX_FRAG);
    SetDepth(false, false);
    SetBlend(true);
    CreateScenePair(g.basic_notex_blend_pipeline);
    // The screen tint is drawn over the finished view, among the 2D layers.
    SetUIRenderPass();
    CreateGraphics(g.fullscreen_blend_pipeline, g.basic_pipeline_layout);
    SetSceneRenderPass();

    SetShaders(SHADER_BASIC_VERT, SHADER_BASIC_FRAG);
    // Depth and blending stay as set for the untextured pair above: no depth, alpha blending on.
    CreateScenePair(g.basic_blend_pipeline);

    SetRenderPass(g.warp_render_pass, 0);
    SetSampleCount(VK_SAMPLE_COUNT_1_BIT, false);
    SetBlend(false);
    state.input_assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    // The warp strips are counter-clockwise, so culling would drop all of them.
    state.rasterization.cullMode = VK_CULL_MODE_NONE;
    CreateGraphics(g.raster_tex_warp_pipeline, g.basic_pipeline_layout);
    state.input_assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    state.rasterization.cullMode = VK_CULL_MODE_BACK_BIT;
    SetSceneRenderPass();

    // Compute pipelines do not use the template, so this call neither depends on the settings
    // around it nor changes them.
    CreateCompute(g.cs_tex_warp_pipeline, g.cs_tex_warp_pipeline_layout, SHADER_CS_TEX_WARP);

    // Blended particles are hidden by nearer solid surfaces but write no depth, so they do not cut
    // holes in one another. The shaders are still the basic textured ones.
    SetDepth(true, false);
    SetBlend(true);
    CreateGraphics(g.particle_pipeline, g.basic_pipeline_layout);

    state.rasterization.cullMode = VK_CULL_MODE_NONE;
    // The bias is static: dynamicStateCount is 2 here, so the two factors below are baked in and
    // pull the particles slightly forward.
    state.rasterization.depthBiasEnable = VK_TRUE;
    state.rasterization.depthBiasConstantFactor = 1.0f;
    state.rasterization.depthBiasSlopeFactor = 1.0f;
    // The pass requires the scene's sample count, but these pipelines do not ask for per-sample
    // shading even with supersampling on.
    SetSampleCount(g.sample_count, false);
    for (int mode = 0; mode < NUM_PARTICLE_BLEND_MODES; ++mode) {
        SetParticleBlend(mode);
        CreateGraphics(g.fte_particle_pipelines[mode], g.basic_pipeline_layout);
        // Line polygon mode is an optional device feature; without it the second half of the array
        // gets no pipeline.
        if (!g.non_solid_fill) continue;
        state.input_assembly.topology = VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
        state.rasterization.polygonMode = VK_POLYGON_MODE_LINE;
        // Triangles fill the first NUM_PARTICLE_BLEND_MODES slots and line versions the slots
        // after them: mode 2 has its lines at NUM_PARTICLE_BLEND_MODES + 2.
        CreateGraphics(g.fte_particle_pipelines[NUM_PARTICLE_BLEND_MODES + mode], g.basic_pipeline_layout);
        state.input_assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
        state.rasterization.polygonMode = VK_POLYGON_MODE_FILL;
    }
    state.rasterization.cullMode = VK_CULL_MODE_BACK_BIT;
    state.rasterization.depthBiasEnable = VK_FALSE;
    state.rasterization.depthBiasConstantFactor = 0.0f;
    state.rasterization.depthBiasSlopeFactor = 0.0f;
    SetSceneRenderPass();
    // Also restores the normal alpha factors after the particle modes.
    SetBlend(false);

    SetShaders(SHADER_BASIC_VERT, SHADER_BASIC_ALPHATEST_FRAG);
    SetDepth(true, true);
    // Sprites set their own depth bias: those fixed to walls are pulled in front of them.
    state.rasterization.depthBiasEnable = VK_TRUE;
    // Now the bias comes from vkCmdSetDepthBias, which has to be called before drawing with this
    // pipeline.
    state.dynamic.dynamicStateCount = 3;
    CreateGraphics(g.sprite_pipeline, g.basic_pipeline_layout);
    state.rasterization.depthBiasEnable = VK_FALSE;
    state.dynamic.dynamicStateCount = 2;
}

void R_CreateSkyPipelines() {
    vulkanglobals_t& g = vulkan_globals;
    VkStencilOpState& front = state.depth_stencil.front;

    state.stages[0] = Stage(VK_SHADER_STAGE_VERTEX_BIT, SHADER_BASIC_VERT);
    // Vertex stage only: the pipeline produces depth and stencil and needs no fragment shader. The
    // old fragment entry in stages[1] is ignored with a count of 1.
    state.info.stageCount = 1;
    SetDepth(true, true);
    state.depth_stencil.stencilTestEnable = VK_TRUE;
    // The fields are fail, pass, depth fail, compare, compare mask, write mask and reference:
    // where the depth test passes, the stencil becomes 1.
    front = {VK_STENCIL_OP_KEEP, VK_STENCIL_OP_REPLACE, VK_STENCIL_OP_KEEP, VK_COMPARE_OP_ALWAYS, 0xFF, 0xFF, 1};
    state.depth_stencil.back = front;
    // Colour is masked off, so this pipeline leaves only depth and stencil behind.
    state.blend_attachment.colorWriteMask = 0;
    CreateGraphics(g.sky_stencil_pipeline, g.basic_pipeline_layout);
    state.depth_stencil.stencilTestEnable = VK_FALSE;
    front = {};
    front.compareOp = VK_COMPARE_OP_ALWAYS;
    state.depth_stencil.back = front;
    state.blend_attachment.colorWriteMask = RGBA;

    SetShaders(SHADER_BASIC_VERT, SHADER_BASIC_NOTEX_FRAG);
    CreateGraphics(g.sky_color_pipeline, g.basic_pipeline_layout);

    SetShaders(SHADER_BASIC_VERT, SHADER_SKY_BOX_FRAG);
    // Depth is ignored, because the stencil already marks where the sky passed its depth test:
    // only pixels holding 1 are drawn, and all three operations keep that mark for later draws.
    SetDepth(false, false);
    state.depth_stencil.stencilTestEnable = VK_TRUE;
    front = {VK_STENCIL_OP_KEEP, VK_STENCIL_OP_KEEP, VK_STENCIL_OP_KEEP, VK_COMPARE_OP_EQUAL, 0xFF, 0xFF, 1};
    state.depth_stencil.back = front;
    CreateGraphics(g.sky_box_pipeline, g.basic_pipeline_layout);

    SetShaders(SHADER_SKY_LAYER_VERT, SHADER_SKY_LAYER_FRAG);
    // Keeps the stencil test of the sky box and changes only shaders, vertex format and layout.
    SetSkyVertexFormat();
    CreateGraphics(g.sky_layer_pipeline, g.sky_layer_pipeline_layout);
    state.depth_stencil.stencilTestEnable = VK_FALSE;
    front = {};
    front.compareOp = VK_COMPARE_OP_ALWAYS;
    state.depth_stencil.back = front;
    SetBasicVertexFormat();
}

void CreateWireframePipelines() {
    vulkanglobals_t& g = vulkan_globals;
    // Without the device feature these pipelines are not created; DestroyPipeline passes over null
    // handles.
    if (!g.non_solid_fill) return;
    SetShaders(SHADER_SHOWTRIS_VERT, SHADER_SHOWTRIS_FRAG);
    SetWireframeVertexFormat();
    state.rasterization.polygonMode = VK_POLYGON_MODE_LINE;
    state.rasterization.cullMode = VK_CULL_MODE_NONE;
    SetDepth(false, false);
    CreateGraphics(g.showtris_pipeline, g.basic_pipeline_layout);

    SetDepth(true, false);
    state.rasterization.depthBiasEnable = VK_TRUE;
    // With the greater-or-equal test this lifts the lines above the surfaces they trace, which
    // would otherwise hide some of them.
    state.rasterization.depthBiasConstantFactor = 500.0f;
    CreateGraphics(g.showtris_depth_test_pipeline, g.basic_pipeline_layout);
    state.rasterization.depthBiasEnable = VK_FALSE;
    state.rasterization.depthBiasConstantFactor = 0.0f;

    SetDepth(false, false);
    state.input_assembly.topology = VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    CreateGraphics(g.showbboxes_pipeline, g.basic_pipeline_layout);
    state.input_assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    state.rasterization.polygonMode = VK_POLYGON_MODE_FILL;
    state.rasterization.cullMode = VK_CULL_MODE_BACK_BIT;
    SetBasicVertexFormat();
}

void R_CreateWorldPipelines() {
    vulkanglobals_t& g = vulkan_globals;
    SetShaders(SHADER_WORLD_VERT, SHADER_WORLD_FRAG);
    SetWorldVertexFormat();
    state.rasterization.depthBiasEnable = VK_TRUE;
    // World surfaces take their depth bias from the command buffer, so vkCmdSetDepthBias must have
    // been called before them.
    state.dynamic.dynamicStateCount = 3;

    // Specialization constants 0, 1 and 2, each 4 bytes, at offsets 0, 4 and 8 of `constants`.
    const std::array<VkSpecializationMapEntry, 3> entries = {{{0, 0, 4}, {1, 4, 4}, {2, 8, 4}}};
    for (int k = 0; k < NUM_WORLD_PIPELINES; ++k) {
        // Each of the low three bits of k is one constant, lowest first: k = 5 is binary 101 and
        // gives 1, 0, 1. From 4 on surfaces are blended, so 5 also writes no depth.
        const std::array<uint32_t, 3> constants = {static_cast<uint32_t>(k & 1), static_cast<uint32_t>((k >> 1) & 1),
                                                   static_cast<uint32_t>((k >> 2) & 1)};
        VkSpecializationInfo specialization = {3, entries.data(), sizeof(constants), constants.data()};
        // Points at locals of this round, which is enough because CreateGraphics reads them before
        // the round ends.
        state.stages[1].pSpecializationInfo = &specialization;
        const bool blend = k >= 4;
        SetBlend(blend);
        SetDepth(true, !blend);
        // Pipeline 0 is the parent of the others, so it has to be created first; a derivative
        // names its parent by handle.
        state.info.flags = k == 0 ? VK_PIPELINE_CREATE_ALLOW_DERIVATIVES_BIT : VK_PIPELINE_CREATE_DERIVATIVE_BIT;
        state.info.basePipelineHandle = k == 0 ? VK_NULL_HANDLE : g.world_pipelines[0].handle;
        state.info.basePipelineIndex = -1;
        CreateGraphics(g.world_pipelines[k], g.world_pipeline_layout);
    }
    // The pointer must not outlive the loop, and the derivative settings must not reach the
    // pipelines created next.
    state.stages[1].pSpecializationInfo = nullptr;
    state.info.flags = 0;
    state.info.basePipelineHandle = VK_NULL_HANDLE;
    state.rasterization.depthBiasEnable = VK_FALSE;
    state.dynamic.dynamicStateCount = 2;
    SetBlend(false);
    SetBasicVertexFormat();
}

void CreateAliasPipelines() {
    vulkanglobals_t& g = vulkan_globals;
    SetAliasVertexFormat();
    SetShaders(SHADER_ALIAS_VERT, SHADER_ALIAS_FRAG);
    SetDepth(true, true);
    CreateGraphics(g.alias_pipeline, g.alias_pipeline_layout);
    // Vertex format, depth and blending stay; only the fragment shader differs.
    SetShaders(SHADER_ALIAS_VERT, SHADER_ALIAS_ALPHATEST_FRAG);
    CreateGraphics(g.alias_alphatest_pipeline, g.alias_pipeline_layout);

    SetDepth(true, false);
    SetBlend(true);
    SetShaders(SHADER_ALIAS_VERT, SHADER_ALIAS_FRAG);
    CreateGraphics(g.alias_blend_pipeline, g.alias_pipeline_layout);
    SetShaders(SHADER_ALIAS_VERT, SHADER_ALIAS_ALPHATEST_FRAG);
    CreateGraphics(g.alias_alphatest_blend_pipeline, g.alias_pipeline_layout);
    SetBlend(false);

    if (g.non_solid_fill) {
        // The alias vertex shader stays, since the vertices still come from three buffers in the
        // alias format; only the fragment shader is the wireframe one.
        SetShaders(SHADER_ALIAS_VERT, SHADER_SHOWTRIS_FRAG);
        state.rasterization.polygonMode = VK_POLYGON_MODE_LINE;
        state.rasterization.cullMode = VK_CULL_MODE_NONE;
        SetDepth(false, false);
        CreateGraphics(g.alias_showtris_pipeline, g.alias_pipeline_layout);
        SetDepth(true, false);
        state.rasterization.depthBiasEnable = VK_TRUE;
        state.rasterization.depthBiasConstantFactor = 500.0f;
        CreateGraphics(g.alias_showtris_depth_test_pipeline, g.alias_pipeline_layout);
        state.rasterization.depthBiasEnable = VK_FALSE;
        state.rasterization.depthBiasConstantFactor = 0.0f;
        state.rasterization.polygonMode = VK_POLYGON_MODE_FILL;
        state.rasterization.cullMode = VK_CULL_MODE_BACK_BIT;
    }
    SetBasicVertexFormat();
}

void CreatePostprocessPipeline() {
    vulkanglobals_t& g = vulkan_globals;
    SetShaders(SHADER_POSTPROCESS_VERT, SHADER_POSTPROCESS_FRAG);
    // This pipeline reads no vertex buffers, so the vertex shader has to make its positions
    // itself.
    state.vertex_input.vertexBindingDescriptionCount = 0;
    state.vertex_input.vertexAttributeDescriptionCount = 0;
    state.rasterization.cullMode = VK_CULL_MODE_NONE;
    SetDepth(false, false);
    // Subpass 1 of the UI pass; the layout gives the fragment shader an input attachment, which it
    // can read only at its own pixel.
    SetRenderPass(g.ui_render_pass, 1);
    SetSampleCount(VK_SAMPLE_COUNT_1_BIT, false);
    CreateGraphics(g.postprocess_pipeline, g.postprocess_pipeline_layout);
    state.rasterization.cullMode = VK_CULL_MODE_BACK_BIT;
    SetBasicVertexFormat();
    SetSceneRenderPass();
}

void CreateComputePipelines() {
    vulkanglobals_t& g = vulkan_globals;
    // The shader variant follows the colour format: 10 bits per channel here, the 8-bit shaders
    // for every other format.
    const bool wide = g.color_format == VK_FORMAT_A2B10G10R10_UNORM_PACK32;
    CreateCompute(g.screen_effects_pipeline, g.screen_effects_pipeline_layout,
                  wide ? SHADER_SCREEN_EFFECTS_10BIT : SHADER_SCREEN_EFFECTS_8BIT);
    CreateCompute(g.screen_effects_scale_pipeline, g.screen_effects_pipeline_layout,
                  wide ? SHADER_SCREEN_EFFECTS_10BIT_SCALE : SHADER_SCREEN_EFFECTS_8BIT_SCALE);
    // The same test as in R_CreateShaderModules, which leaves the modules null when the flag is
    // off.
    if (g.screen_effects_sops)
        CreateCompute(g.screen_effects_scale_sops_pipeline, g.screen_effects_pipeline_layout,
                      wide ? SHADER_SCREEN_EFFECTS_10BIT_SCALE_SOPS : SHADER_SCREEN_EFFECTS_8BIT_SCALE_SOPS,
                      VK_PIPELINE_SHADER_STAGE_CREATE_ALLOW_VARYING_SUBGROUP_SIZE_BIT_EXT |
                          VK_PIPELINE_SHADER_STAGE_CREATE_REQUIRE_FULL_SUBGROUPS_BIT_EXT);
    CreateCompute(g.update_lightmap_pipeline, g.update_lightmap_pipeline_layout, SHADER_UPDATE_LIGHTMAP);
}

void DestroyPipeline(vulkanpipeline_t& pipeline) {
    // Resetting the struct below lets a second call pass over it, and leaves null for pipelines
    // that are not created again.
    if (pipeline.handle != VK_NULL_HANDLE) vkDestroyPipeline(vulkan_globals.device, pipeline.handle, nullptr);
    pipeline = {};
}

}  // namespace

void R_CreatePipelines() {
    Sys_Printf("Creating pipelines\n");
    if (pipeline_cache == VK_NULL_HANDLE) {
        VkPipelineCacheCreateInfo info = {VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO};
        VK_Check(vkCreatePipelineCache(vulkan_globals.device, &info, nullptr, &pipeline_cache),
                 "vkCreatePipelineCache");
    }
    // Modules come before the defaults, because those already copy two module handles into the
    // template.
    R_CreateShaderModules();
    R_InitDefaultPipelineState();
    R_CreateBasicPipelines();
    R_CreateSkyPipelines();
    CreateWireframePipelines();
    R_CreateWorldPipelines();
    CreateAliasPipelines();
    CreatePostprocessPipeline();
    CreateComputePipelines();
    // Finished pipelines no longer need their modules. The template still holds the old handles
    // until the next run resets it.
    R_DestroyShaderModules();
}

void R_DestroyPipelineCache() {
    // Pipelines built with the cache do not depend on it afterwards, so the order against
    // R_DestroyPipelines does not matter.
    if (pipeline_cache != VK_NULL_HANDLE) vkDestroyPipelineCache(vulkan_globals.device, pipeline_cache, nullptr);
    pipeline_cache = VK_NULL_HANDLE;
}

// A pipeline added to vulkan_globals must be listed here too, or its handle is overwritten by the
// next R_CreatePipelines and never freed.
void R_DestroyPipelines() {
    vulkanglobals_t& g = vulkan_globals;
    for (auto* pair : {&g.basic_alphatest_pipeline, &g.basic_notex_blend_pipeline, &g.basic_blend_pipeline})
        for (vulkanpipeline_t& p : *pair) DestroyPipeline(p);
    for (vulkanpipeline_t& p : g.fte_particle_pipelines) DestroyPipeline(p);
    for (vulkanpipeline_t& p : g.world_pipelines) DestroyPipeline(p);
    for (vulkanpipeline_t* p : {&g.fullscreen_blend_pipeline,
                                &g.raster_tex_warp_pipeline,
                                &g.cs_tex_warp_pipeline,
                                &g.particle_pipeline,
                                &g.sprite_pipeline,
                                &g.sky_stencil_pipeline,
                                &g.sky_color_pipeline,
                                &g.sky_box_pipeline,
                                &g.sky_layer_pipeline,
                                &g.showtris_pipeline,
                                &g.showtris_depth_test_pipeline,
                                &g.showbboxes_pipeline,
                                &g.alias_pipeline,
                                &g.alias_alphatest_pipeline,
                                &g.alias_blend_pipeline,
                                &g.alias_alphatest_blend_pipeline,
                                &g.alias_showtris_pipeline,
                                &g.alias_showtris_depth_test_pipeline,
                                &g.postprocess_pipeline,
                                &g.screen_effects_pipeline,
                                &g.screen_effects_scale_pipeline,
                                &g.screen_effects_scale_sops_pipeline,
                                &g.update_lightmap_pipeline})
        DestroyPipeline(*p);
}
