// The renderer's choices as pure functions of what the device, surface and settings report: formats, present
// mode, sample count, subgroup use, swapchain size, memory type and the sampler LOD bias. The device code gathers
// the facts into these records and does what the functions decide, so every choice is testable without a GPU.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>
#include <span>

// What the chosen format supports with optimal tiling.
struct formatsupport_t {
    VkFormatFeatureFlags a2b10g10r10;
    VkFormatFeatureFlags d32s8;
    VkFormatFeatureFlags d24s8;
};

struct subgroupcaps_t {
    bool vulkan11;
    bool size_control_extension;
    bool size_control_feature;
    bool compute_full_subgroups;
    VkShaderStageFlags supported_stages;
    VkSubgroupFeatureFlags supported_operations;
    uint32_t min_size;
    uint32_t max_size;
};

// The device index that `-device N` selects among `count` devices (N counts from 1; absent or below 1 is the
// first device; past the end is the last).
uint32_t VID_ChooseDeviceIndex(int argc, const char* const* argv, uint32_t count);
// "AMD", "NVIDIA", "Intel", or null for any other vendor.
const char* VID_VendorName(uint32_t vendor_id);
bool VID_UseSubgroups(const subgroupcaps_t& caps);
VkFormat VID_ChooseColorFormat(bool storage_extended_formats, const formatsupport_t& support);
// VK_FORMAT_UNDEFINED when neither depth format can be a depth-stencil attachment.
VkFormat VID_ChooseDepthFormat(const formatsupport_t& support);
VkSurfaceFormatKHR VID_ChooseSurfaceFormat(std::span<const VkSurfaceFormatKHR> formats);
VkPresentModeKHR VID_ChoosePresentMode(bool vsync, std::span<const VkPresentModeKHR> modes);
// Two images at least, more when the surface demands it.
uint32_t VID_ChooseSwapchainImageCount(const VkSurfaceCapabilitiesKHR& caps);
// `fsaa` is vid_fsaa truncated; `supported` the sample counts that both the colour and the depth format allow.
VkSampleCountFlagBits VID_ChooseSampleCount(int fsaa, VkSampleCountFlags supported, uint32_t vendor_id);
VkCompositeAlphaFlagBitsKHR VID_ChooseCompositeAlpha(VkCompositeAlphaFlagsKHR supported);

// The memory type index for `type_bits` with all of `required` (and preferably `preferred`); -1 when none.
int GL_ChooseMemoryType(const VkPhysicalDeviceMemoryProperties& props, uint32_t type_bits,
                        VkMemoryPropertyFlags required, VkMemoryPropertyFlags preferred);

struct lodbiasinput_t {
    bool lodbias_enabled;  // r_lodbias not 0
    bool supersampling;
    VkSampleCountFlagBits samples;
    float scale;     // r_scale
    float max_bias;  // the device's maxSamplerLodBias
};
float R_ChooseLodBias(const lodbiasinput_t& input);
