/*
 * Builds the Vulkan samplers kept in vulkan_globals and replaces the biased ones when a setting
 * changes. R_InitSamplers is both first setup and rebuild: it idles the device, creates the
 * unbiased four if they are absent, then destroys and recreates the biased four and calls
 * r_rewrite_texture_samplers so that descriptors can stop naming destroyed handles. CreateSampler
 * reads device features and limits, so those must be filled in first.
 */
#include "render/samplers.h"

#include <cfloat>

#include "core/console.h"
#include "platform/system.h"
#include "render/capabilities.h"
#include "render/render_cvars.h"
#include "render/staging.h"
#include "render/vulkan_globals.h"

// Starts as an empty function, so R_InitSamplers can call it before a handler is installed.
void (*r_rewrite_texture_samplers)() = [] {};

namespace {

VkSampler CreateSampler(VkFilter filter, bool anisotropic, float lod_bias) {
    VkSamplerCreateInfo info = {VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = filter;
    info.minFilter = filter;
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
    info.addressModeU = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.addressModeV = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.addressModeW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.mipLodBias = lod_bias;
    // Anisotropy that the device lacks may not be asked for.
    info.anisotropyEnable = anisotropic && vulkan_globals.device_features.samplerAnisotropy ? VK_TRUE : VK_FALSE;
    info.maxAnisotropy = info.anisotropyEnable ? vulkan_globals.device_properties.limits.maxSamplerAnisotropy : 1.0f;
    info.compareOp = VK_COMPARE_OP_ALWAYS;
    info.minLod = 0.0f;
    // FLT_MAX leaves the upper mip level unclamped, so one sampler serves textures with any number
    // of levels.
    info.maxLod = FLT_MAX;
    info.borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    VkSampler sampler = VK_NULL_HANDLE;
    VK_Check(vkCreateSampler(vulkan_globals.device, &info, nullptr, &sampler), "vkCreateSampler");
    return sampler;
}

void CreateSet(VkSampler& point, VkSampler& point_aniso, VkSampler& linear, VkSampler& linear_aniso, float bias) {
    point = CreateSampler(VK_FILTER_NEAREST, false, bias);
    point_aniso = CreateSampler(VK_FILTER_NEAREST, true, bias);
    linear = CreateSampler(VK_FILTER_LINEAR, false, bias);
    linear_aniso = CreateSampler(VK_FILTER_LINEAR, true, bias);
}

void DestroySampler(VkSampler& sampler) {
    if (sampler != VK_NULL_HANDLE) vkDestroySampler(vulkan_globals.device, sampler, nullptr);
    // The cleared handle makes a repeated destroy a no-op and lets R_InitSamplers see that the
    // fixed set is gone.
    sampler = VK_NULL_HANDLE;
}

void DestroyBiasedSet() {
    vulkanglobals_t& g = vulkan_globals;
    DestroySampler(g.point_sampler_lod_bias);
    DestroySampler(g.point_aniso_sampler_lod_bias);
    DestroySampler(g.linear_sampler_lod_bias);
    DestroySampler(g.linear_aniso_sampler_lod_bias);
}

}  // namespace

void R_InitSamplers() {
    GL_WaitForDeviceIdle();
    Sys_Printf("Initializing samplers\n");
    vulkanglobals_t& g = vulkan_globals;
    // One handle stands for all four, which are created together. They survive later calls, so
    // descriptors that hold linear_sampler stay valid.
    if (g.point_sampler == VK_NULL_HANDLE)
        CreateSet(g.point_sampler, g.point_aniso_sampler, g.linear_sampler, g.linear_aniso_sampler, 0.0f);
    DestroyBiasedSet();

    // supersampling and sample_count are set by VID_CreateColorBuffers, so the bias is only
    // current if that has run before.
    const float bias = R_ChooseLodBias({r_lodbias.value != 0, g.supersampling, g.sample_count, r_scale.value,
                                        g.device_properties.limits.maxSamplerLodBias});
    Sys_Printf("Texture lod bias: %f\n", bias);
    CreateSet(g.point_sampler_lod_bias, g.point_aniso_sampler_lod_bias, g.linear_sampler_lod_bias,
              g.linear_aniso_sampler_lod_bias, bias);
    r_rewrite_texture_samplers();
}

void R_DestroySamplers() {
    vulkanglobals_t& g = vulkan_globals;
    DestroyBiasedSet();
    DestroySampler(g.point_sampler);
    DestroySampler(g.point_aniso_sampler);
    DestroySampler(g.linear_sampler);
    DestroySampler(g.linear_aniso_sampler);
}

void R_SamplerSettingsChanged(cvar_t*) {
    // Without a device there is nothing to rebuild; the first R_InitSamplers reads the cvars
    // itself.
    if (vulkan_globals.device != VK_NULL_HANDLE) R_InitSamplers();
}
