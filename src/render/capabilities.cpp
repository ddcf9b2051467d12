/*
 * Decides how the renderer uses a device from the facts it is given. The functions keep no state
 * and call no Vulkan commands, so they can run in any order. Most fall back to a usable value when
 * the wish cannot be met; where there is no fallback, the result says so with VK_FORMAT_UNDEFINED,
 * -1 or null, and the caller must test for it.
 */
#include "render/capabilities.h"

#include <cstdlib>
#include <cstring>

namespace {

// What the colour buffer must allow: rendering with blending, storage access from shaders and
// sampling with linear filtering.
constexpr VkFormatFeatureFlags COLOR_BUFFER_FEATURES =
    VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT | VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT |
    VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;

// One optional sign, then digits only: "+2" passes, while "2x", "-" and the empty string do not.
bool IsNumber(const char* text) {
    if (*text == '-' || *text == '+') ++text;
    if (!*text) return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}

}  // namespace

uint32_t VID_ChooseDeviceIndex(int argc, const char* const* argv, uint32_t count) {
    // Without this, count - 1 below would wrap round.
    if (count == 0) return 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-device") != 0) continue;
        // The first -device decides; when its value is missing or not a number, later ones are not
        // looked at.
        if (i + 1 >= argc || !IsNumber(argv[i + 1])) return 0;
        const long n = std::strtol(argv[i + 1], nullptr, 10);
        if (n < 1) return 0;
        // With three devices, 2 gives index 1 and 9 gives index 2.
        return static_cast<uint32_t>(n - 1) < count ? static_cast<uint32_t>(n - 1) : count - 1;
    }
    return 0;
}

const char* VID_VendorName(uint32_t vendor_id) {
    switch (vendor_id) {
        case 0x1002: return "AMD";
        case 0x10DE: return "NVIDIA";
        case 0x8086: return "Intel";
        default: return nullptr;
    }
}

// All conditions must hold together. The size test takes the device's whole range: 8 to 32
// qualifies, 4 to 128 does not.
bool VID_UseSubgroups(const subgroupcaps_t& caps) {
    return caps.vulkan11 && caps.size_control_extension && caps.size_control_feature && caps.compute_full_subgroups &&
           (caps.supported_stages & VK_SHADER_STAGE_COMPUTE_BIT) &&
           (caps.supported_operations & VK_SUBGROUP_FEATURE_SHUFFLE_BIT) && caps.min_size >= 4 && caps.max_size <= 64;
}

VkFormat VID_ChooseColorFormat(bool storage_extended_formats, const formatsupport_t& support) {
    // The masked comparison demands every feature, not just one. The extended-formats feature is
    // needed as well because shaders may use this format for storage images only with it; the
    // RGBA8 fallback has these features on every Vulkan device.
    if (storage_extended_formats && (support.a2b10g10r10 & COLOR_BUFFER_FEATURES) == COLOR_BUFFER_FEATURES)
        return VK_FORMAT_A2B10G10R10_UNORM_PACK32;
    return VK_FORMAT_R8G8B8A8_UNORM;
}

VkFormat VID_ChooseDepthFormat(const formatsupport_t& support) {
    if (support.d32s8 & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) return VK_FORMAT_D32_SFLOAT_S8_UINT;
    if (support.d24s8 & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) return VK_FORMAT_D24_UNORM_S8_UINT;
    return VK_FORMAT_UNDEFINED;
}

VkSurfaceFormatKHR VID_ChooseSurfaceFormat(std::span<const VkSurfaceFormatKHR> formats) {
    constexpr VkSurfaceFormatKHR preferred = {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR};
    // A single VK_FORMAT_UNDEFINED entry means that the surface has no preference, so any format
    // may be picked.
    if (formats.empty() || (formats.size() == 1 && formats[0].format == VK_FORMAT_UNDEFINED)) return preferred;
    for (const VkSurfaceFormatKHR& format : formats)
        if (format.format == preferred.format && format.colorSpace == preferred.colorSpace) return format;
    return formats[0];
}

VkPresentModeKHR VID_ChoosePresentMode(bool vsync, std::span<const VkPresentModeKHR> modes) {
    // FIFO needs no lookup, here or as the last resort below, since Vulkan requires every
    // presentable surface to offer it.
    if (vsync) return VK_PRESENT_MODE_FIFO_KHR;
    auto offered = [&](VkPresentModeKHR mode) {
        for (VkPresentModeKHR m : modes)
            if (m == mode) return true;
        return false;
    };
    // Immediate mode comes first because it never waits for the display, at the price of tearing;
    // mailbox does not tear.
    if (offered(VK_PRESENT_MODE_IMMEDIATE_KHR)) return VK_PRESENT_MODE_IMMEDIATE_KHR;
    if (offered(VK_PRESENT_MODE_MAILBOX_KHR)) return VK_PRESENT_MODE_MAILBOX_KHR;
    return VK_PRESENT_MODE_FIFO_KHR;
}

uint32_t VID_ChooseSwapchainImageCount(const VkSurfaceCapabilitiesKHR& caps) {
    uint32_t count = caps.minImageCount > 2 ? caps.minImageCount : 2;
    // A maximum of 0 means no limit. A minimum of 3 with maximum 0 gives 3; a maximum of 1 brings
    // the count down to 1.
    if (caps.maxImageCount != 0 && count > caps.maxImageCount) count = caps.maxImageCount;
    return count;
}

VkSampleCountFlagBits VID_ChooseSampleCount(int fsaa, VkSampleCountFlags supported, uint32_t vendor_id) {
    // Intel parts that claim 16 samples are slow at it, so they get 8.
    if (fsaa >= 16 && (supported & VK_SAMPLE_COUNT_16_BIT) && vendor_id != 0x8086) return VK_SAMPLE_COUNT_16_BIT;
    // Each test falls through to the next lower count: a request for 8 on a device with only 4 and
    // 2 gets 4, and a request for 3 gets 2.
    if (fsaa >= 8 && (supported & VK_SAMPLE_COUNT_8_BIT)) return VK_SAMPLE_COUNT_8_BIT;
    if (fsaa >= 4 && (supported & VK_SAMPLE_COUNT_4_BIT)) return VK_SAMPLE_COUNT_4_BIT;
    if (fsaa >= 2 && (supported & VK_SAMPLE_COUNT_2_BIT)) return VK_SAMPLE_COUNT_2_BIT;
    return VK_SAMPLE_COUNT_1_BIT;
}

VkCompositeAlphaFlagBitsKHR VID_ChooseCompositeAlpha(VkCompositeAlphaFlagsKHR supported) {
    return (supported & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR) ? VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR
                                                           : VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
}

int GL_ChooseMemoryType(const VkPhysicalDeviceMemoryProperties& props, uint32_t type_bits,
                        VkMemoryPropertyFlags required, VkMemoryPropertyFlags preferred) {
    // type_bits has 32 bits, and a shift by 32 or more would be undefined.
    const uint32_t count = props.memoryTypeCount < 32 ? props.memoryTypeCount : 32;
    const VkMemoryPropertyFlags wanted = required | preferred;
    // The first pass wants the preferred flags too, the second settles for the required ones. In
    // each the lowest index wins, which suits Vulkan's rule of listing the faster of otherwise
    // equal types first.
    for (uint32_t i = 0; i < count; ++i)
        if ((type_bits & (1u << i)) && (props.memoryTypes[i].propertyFlags & wanted) == wanted)
            return static_cast<int>(i);
    for (uint32_t i = 0; i < count; ++i)
        if ((type_bits & (1u << i)) && (props.memoryTypes[i].propertyFlags & required) == required)
            return static_cast<int>(i);
    return -1;
}

float R_ChooseLodBias(const lodbiasinput_t& input) {
    float bias = 0.0f;
    if (!input.lodbias_enabled) return bias;
    if (input.supersampling) {
        // Half a mip level sharper for each doubling of the samples; a count outside these cases
        // leaves the bias alone.
        switch (input.samples) {
            case VK_SAMPLE_COUNT_2_BIT: bias -= 0.5f; break;
            case VK_SAMPLE_COUNT_4_BIT: bias -= 1.0f; break;
            case VK_SAMPLE_COUNT_8_BIT: bias -= 1.5f; break;
            case VK_SAMPLE_COUNT_16_BIT: bias -= 2.0f; break;
            default: break;
        }
    }
    // These tests add up: scale 2 gives -1, scale 4 gives -3 and scale 8 gives -7. With 4 samples
    // supersampled, scale 4 reaches -4 before the clamp.
    if (input.scale >= 2) bias -= 1.0f;
    if (input.scale >= 4) bias -= 2.0f;
    if (input.scale >= 8) bias -= 4.0f;
    // A bias past the device's limit is undefined behaviour of the sampler.
    if (bias < -input.max_bias) bias = -input.max_bias;
    if (bias > input.max_bias) bias = input.max_bias;
    return bias;
}
