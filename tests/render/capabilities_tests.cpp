/*
 * Checks the choices the renderer makes from what a Vulkan device reports: which device, formats,
 * sample count, present mode, image count and memory type to use. The functions under test take
 * plain values or Vulkan structures filled in by hand, so no instance or device is created here.
 * Most tests put the preferred answer beside one where it is withheld, which pins both the
 * preference and the fallback. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/capabilities.h"

TEST(Capabilities, DeviceOptionCountsFromOneAndClampsToTheLastDevice) {
    const struct {
        // The program name comes first, as in argv, and the number follows its option. Users count
        // from one and the result from zero: "3" asks for index 2, which two devices clamp to 1. A
        // missing, zero, negative or non-numeric value gives index 0.
        std::vector<const char*> args;
        uint32_t count;
        uint32_t expected;
    } cases[] = {
        {{"halvern", "-device", "3"}, 2, 1}, {{"halvern", "-device", "0"}, 2, 0},
        {{"halvern", "-device", "2"}, 2, 1}, {{"halvern", "-device", "1"}, 2, 0},
        {{"halvern", "-device"}, 2, 0},      {{"halvern", "-device", "-4"}, 3, 0},
        {{"halvern", "-device", "x"}, 3, 0}, {{"halvern"}, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VID_ChooseDeviceIndex(static_cast<int>(c.args.size()), c.args.data(), c.count), c.expected)
            << c.args.size();
}

TEST(Capabilities, VendorsAreNamedByTheirIds) {
    EXPECT_STREQ(VID_VendorName(0x1002), "AMD");
    EXPECT_STREQ(VID_VendorName(0x10DE), "NVIDIA");
    EXPECT_STREQ(VID_VendorName(0x8086), "Intel");
    // An id that is not known gives null rather than a placeholder string, so a caller must test
    // the result before printing it.
    EXPECT_EQ(VID_VendorName(0x10005), nullptr);
}

TEST(Capabilities, SampleCountFallsBackToTheLargestSupportedBelowTheRequest) {
    constexpr VkSampleCountFlags all = VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_2_BIT | VK_SAMPLE_COUNT_4_BIT |
                                       VK_SAMPLE_COUNT_8_BIT | VK_SAMPLE_COUNT_16_BIT;
    // A set with a gap at 2 samples, which shows that the fallback steps over unsupported counts
    // instead of trying just the next one down.
    constexpr VkSampleCountFlags software = VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_4_BIT;
    // A request is rounded down to a supported power of two: 6 with only 1 and 2 on offer gives 2,
    // and 3 with 1 and 4 on offer gives 1, never up to 4. Vendor 0x8086 is held to 8 samples even
    // where 16 is supported, while 0x1002 gets the 16 it asked for. Requests of 0 and 1 both mean
    // a single sample.
    const struct {
        int fsaa;
        VkSampleCountFlags supported;
        uint32_t vendor;
        VkSampleCountFlagBits expected;
    } cases[] = {
        {16, all, 0x8086, VK_SAMPLE_COUNT_8_BIT},
        {16, all, 0x1002, VK_SAMPLE_COUNT_16_BIT},
        {6, VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_2_BIT, 0, VK_SAMPLE_COUNT_2_BIT},
        {1, all, 0, VK_SAMPLE_COUNT_1_BIT},
        {0, all, 0, VK_SAMPLE_COUNT_1_BIT},
        {3, software, 0x10005, VK_SAMPLE_COUNT_1_BIT},
        {8, software, 0x10005, VK_SAMPLE_COUNT_4_BIT},
        {4, software, 0x10005, VK_SAMPLE_COUNT_4_BIT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VID_ChooseSampleCount(c.fsaa, c.supported, c.vendor), c.expected) << c.fsaa << " " << c.vendor;
}

TEST(Capabilities, ColourAndDepthFormatsNeedEveryFeature) {
    constexpr VkFormatFeatureFlags colour = VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT |
                                            VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT |
                                            VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT |
                                            VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;
    constexpr VkFormatFeatureFlags depth = VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT;
    // The first member holds the features of the 10-bit format. It wins only when the flag asks
    // for it and the whole feature set is there; losing storage support alone is enough to fall
    // back to 8 bits.
    EXPECT_EQ(VID_ChooseColorFormat(true, {colour, 0, 0}), VK_FORMAT_A2B10G10R10_UNORM_PACK32);
    EXPECT_EQ(VID_ChooseColorFormat(false, {colour, 0, 0}), VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(VID_ChooseColorFormat(true, {colour & ~VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT, 0, 0}),
              VK_FORMAT_R8G8B8A8_UNORM);

    // The second member belongs to the 32-bit float depth format and the third to the 24-bit one,
    // so the float format is taken when both will do. With neither usable the result is
    // VK_FORMAT_UNDEFINED, which the caller has to handle.
    EXPECT_EQ(VID_ChooseDepthFormat({0, depth, depth}), VK_FORMAT_D32_SFLOAT_S8_UINT);
    EXPECT_EQ(VID_ChooseDepthFormat({0, 0, depth}), VK_FORMAT_D24_UNORM_S8_UINT);
    EXPECT_EQ(VID_ChooseDepthFormat({0, VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT, 0}), VK_FORMAT_UNDEFINED);
}

TEST(Capabilities, SurfaceFormatPrefersBgraSrgbElseTakesTheFirst) {
    // A lone VK_FORMAT_UNDEFINED entry is how a surface says that it has no preference, so the
    // choice must be a real format and not that entry.
    const std::vector<VkSurfaceFormatKHR> undefined = {{VK_FORMAT_UNDEFINED, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR}};
    const std::vector<VkSurfaceFormatKHR> rgba_only = {{VK_FORMAT_R8G8B8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR},
                                                       {VK_FORMAT_R8G8B8A8_SRGB, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR}};
    const std::vector<VkSurfaceFormatKHR> both = {{VK_FORMAT_B8G8R8A8_SRGB, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR},
                                                  {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR}};
    EXPECT_EQ(VID_ChooseSurfaceFormat(undefined).format, VK_FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(VID_ChooseSurfaceFormat(rgba_only).format, VK_FORMAT_R8G8B8A8_UNORM);
    // The sRGB-encoded format comes first here yet is passed over: the colour space has to be
    // sRGB, but the format itself must be UNORM.
    EXPECT_EQ(VID_ChooseSurfaceFormat(both).format, VK_FORMAT_B8G8R8A8_UNORM);
}

TEST(Capabilities, PresentModeFollowsVsyncAndWhatIsOffered) {
    const std::vector<VkPresentModeKHR> all = {VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_MAILBOX_KHR,
                                               VK_PRESENT_MODE_IMMEDIATE_KHR};
    const std::vector<VkPresentModeKHR> mailbox = {VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_MAILBOX_KHR};
    const std::vector<VkPresentModeKHR> fifo = {VK_PRESENT_MODE_FIFO_KHR};
    EXPECT_EQ(VID_ChoosePresentMode(true, all), VK_PRESENT_MODE_FIFO_KHR);
    // Immediate beats mailbox although mailbox stands earlier in the list, so the order of the
    // offer does not matter. FIFO is the last resort because Vulkan requires each surface to
    // support it.
    EXPECT_EQ(VID_ChoosePresentMode(false, all), VK_PRESENT_MODE_IMMEDIATE_KHR);
    EXPECT_EQ(VID_ChoosePresentMode(false, mailbox), VK_PRESENT_MODE_MAILBOX_KHR);
    EXPECT_EQ(VID_ChoosePresentMode(false, fifo), VK_PRESENT_MODE_FIFO_KHR);
}

TEST(Capabilities, SwapchainHasTwoImagesOrWhatTheSurfaceDemands) {
    VkSurfaceCapabilitiesKHR caps = {};
    caps.minImageCount = 3;  // the software driver
    EXPECT_EQ(VID_ChooseSwapchainImageCount(caps), 3u);
    caps.minImageCount = 1;
    EXPECT_EQ(VID_ChooseSwapchainImageCount(caps), 2u);
    // A maximum of zero, as in the two cases above, means no limit in Vulkan. Here a real maximum
    // of 1 overrides the wish for two images.
    caps.minImageCount = 1;
    caps.maxImageCount = 1;
    EXPECT_EQ(VID_ChooseSwapchainImageCount(caps), 1u);
}

TEST(Capabilities, SubgroupsNeedEveryCondition) {
    const subgroupcaps_t good = {true, true, true, true, VK_SHADER_STAGE_COMPUTE_BIT, VK_SUBGROUP_FEATURE_SHUFFLE_BIT,
                                 4,    64};
    EXPECT_TRUE(VID_UseSubgroups(good));
    // Each case starts again from the good set and spoils one field, so a refusal can only come
    // from that field.
    subgroupcaps_t c = good;
    c.vulkan11 = false;
    EXPECT_FALSE(VID_UseSubgroups(c));
    c = good;
    c.compute_full_subgroups = false;
    EXPECT_FALSE(VID_UseSubgroups(c));
    c = good;
    c.supported_stages = VK_SHADER_STAGE_FRAGMENT_BIT;
    EXPECT_FALSE(VID_UseSubgroups(c));
    c = good;
    c.supported_operations = VK_SUBGROUP_FEATURE_BASIC_BIT;
    EXPECT_FALSE(VID_UseSubgroups(c));
    c = good;
    // The accepted range of subgroup sizes has two ends: 4 to 64 passes, while a minimum of 2 or a
    // maximum of 128 is refused.
    c.min_size = 2;
    EXPECT_FALSE(VID_UseSubgroups(c));
    c = good;
    c.max_size = 128;
    EXPECT_FALSE(VID_UseSubgroups(c));
}

TEST(Capabilities, MemoryTypePrefersAllFlagsThenTheRequiredOnes) {
    VkPhysicalDeviceMemoryProperties props = {};
    props.memoryTypeCount = 3;
    props.memoryTypes[0].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    props.memoryTypes[1].propertyFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    props.memoryTypes[2].propertyFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    constexpr auto visible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    constexpr auto cached = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    // Bit i of the mask permits memory type i. Type 1 already has the required flag, but type 2
    // also has the preferred one and wins despite its later place.
    EXPECT_EQ(GL_ChooseMemoryType(props, 0b111, visible, cached), 2);
    // Without bit 2 no permitted type is cached, so a second search on the required flag alone
    // finds type 1.
    EXPECT_EQ(GL_ChooseMemoryType(props, 0b011, visible, cached), 1);
    EXPECT_EQ(GL_ChooseMemoryType(props, 0b111, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0), 0);
    // Only type 0 is device local and the mask excludes it; -1 reports that nothing fits.
    EXPECT_EQ(GL_ChooseMemoryType(props, 0b110, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0), -1);
}

TEST(Capabilities, LodBiasFollowsSupersamplingAndScaleWithinTheDeviceLimit) {
    // Scale s adds -(s - 1), and supersampling with n samples adds -log2(n) / 2. Four samples at
    // scale 4 give -1 - 3 = -4, and sixteen at scale 1 give -2. The first flag turns the bias off
    // altogether, the second lets the samples count, and the last number caps the size: scale 8
    // would pass -7 but stops at -4.
    const struct {
        lodbiasinput_t input;
        float expected;
    } cases[] = {
        {{false, true, VK_SAMPLE_COUNT_4_BIT, 8, 16}, 0.0f},  {{true, true, VK_SAMPLE_COUNT_4_BIT, 4, 16}, -4.0f},
        {{true, false, VK_SAMPLE_COUNT_4_BIT, 1, 16}, 0.0f},  {{true, true, VK_SAMPLE_COUNT_16_BIT, 1, 16}, -2.0f},
        {{true, false, VK_SAMPLE_COUNT_1_BIT, 2, 16}, -1.0f}, {{true, false, VK_SAMPLE_COUNT_1_BIT, 8, 16}, -7.0f},
        {{true, true, VK_SAMPLE_COUNT_8_BIT, 8, 4}, -4.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(R_ChooseLodBias(c.input), c.expected) << c.input.scale;
}
