#include <gtest/gtest.h>

#include "render/frame.h"
#include "render/render_cvars.h"
#include "render/vulkan_globals.h"
#include "vulkan_harness.h"

TEST(Frame, ClearedFramesArePresentedWithoutValidationMessages) {
    VulkanHarness harness;
    harness.Start(320, 240);
    const float red[4] = {0.25f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(harness.DrawClearedFrame(red)) << "frame " << i;
    EXPECT_EQ(harness.Stop(), "");
}

// Guards the other tests: a harness whose layer never loaded would pass them all.
TEST(Frame, TheHarnessHearsTheValidationLayer) {
    VulkanHarness harness;
    harness.Start(320, 240);
    // A buffer of no bytes breaks a valid-usage rule that the driver itself shrugs off.
    VkBufferCreateInfo info = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    VkBuffer buffer = VK_NULL_HANDLE;
    vkCreateBuffer(vulkan_globals.device, &info, nullptr, &buffer);
    vkDestroyBuffer(vulkan_globals.device, buffer, nullptr);
    EXPECT_NE(harness.Stop().find("VUID-VkBufferCreateInfo-size"), std::string::npos);
}

// The postprocess pass raises the colour buffer, times the contrast, to the power gamma on its way to the screen.
TEST(Frame, TheScreenShowsTheClearColourThroughGammaAndContrast) {
    VulkanHarness harness;
    harness.Start(320, 240);
    const float dark_red[4] = {64.0f / 255, 0, 0, 1};
    const struct {
        float gamma;
        float contrast;
        int red;
    } cases[] = {{1, 1, 64}, {1, 2, 128}, {0.5f, 1, 128}, {1, 3, 128}};
    for (const auto& c : cases) {
        vid_gamma.value = c.gamma;
        vid_contrast.value = c.contrast;
        // Enough frames that every swapchain image has been presented with these settings.
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(harness.DrawClearedFrame(dark_red));
        vkDeviceWaitIdle(vulkan_globals.device);
        const uint32_t pixel = harness.ScreenPixel(160, 120);
        EXPECT_NEAR(static_cast<int>(pixel >> 16), c.red, 1) << c.gamma << " " << c.contrast;
        EXPECT_EQ(pixel & 0xFFFF, 0u);
    }
    EXPECT_EQ(harness.Stop(), "");
}
