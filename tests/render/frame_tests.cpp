#include <gtest/gtest.h>

#include "render/frame.h"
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
