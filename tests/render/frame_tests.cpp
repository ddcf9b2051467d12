#include <gtest/gtest.h>

#include "render/frame.h"
#include "render/render_cvars.h"
#include "render/swapchain.h"
#include "render/vid_state.h"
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

namespace {

// Draws one frame whose scene is columns of red (x * 37 mod 256) through the screen-effects pass with the given
// render scale, the way the screen composition records it.
void DrawColumnsThroughScreenEffects(VulkanHarness& harness, int scale, bool subgroups) {
    vulkanglobals_t& g = vulkan_globals;
    vid_frame_in_progress = true;
    ASSERT_TRUE(VID_BeginFrame());
    VkCommandBuffer cb = g.command_buffer;
    vkCmdBeginRenderPass(cb, &g.main_render_pass_begin_infos[1], VK_SUBPASS_CONTENTS_INLINE);
    for (int x = 0; x < vid.width; ++x) {
        VkClearAttachment clear = {VK_IMAGE_ASPECT_COLOR_BIT, 0, {}};
        clear.clearValue.color = {{static_cast<float>(x * 37 % 256) / 255, 0, 0, 1}};
        const VkClearRect rect = {{{x, 0}, {1, static_cast<uint32_t>(vid.height)}}, 0, 1};
        vkCmdClearAttachments(cb, 1, &clear, 1, &rect);
    }
    vkCmdEndRenderPass(cb);

    VkImageMemoryBarrier barriers[2] = {{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER},
                                        {VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER}};
    barriers[0].image = g.color_buffers[0];
    barriers[0].oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    barriers[0].newLayout = VK_IMAGE_LAYOUT_GENERAL;
    // The previous frame's UI pass wrote this image; the layout change is a write after that one.
    barriers[0].srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    barriers[0].dstAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    barriers[1].image = g.color_buffers[1];
    barriers[1].oldLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    barriers[1].newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    barriers[1].srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    barriers[1].dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
    for (VkImageMemoryBarrier& b : barriers) {
        b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    }
    vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 0,
                         nullptr, 0, nullptr, 2, barriers);

    const vulkanpipeline_t& pipeline = scale < 2   ? g.screen_effects_pipeline
                                       : subgroups ? g.screen_effects_scale_sops_pipeline
                                                   : g.screen_effects_scale_pipeline;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_COMPUTE, pipeline);
    vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline.layout.handle, 0, 1,
                            &vid_swapchain.screen_effects_descriptor_set, 0, nullptr);
    struct {
        uint32_t clamp[2];
        float rcp[2];
        float aspect;
        float time;
        uint32_t flags;
    } push = {{static_cast<uint32_t>(vid.width - 1), static_cast<uint32_t>(vid.height - 1)},
              {1.0f / vid.width, 1.0f / vid.height},
              static_cast<float>(vid.width) / vid.height,
              0,
              (scale >= 2 ? 2u : 0u) | (scale >= 4 ? 4u : 0u) | (scale >= 8 ? 8u : 0u)};
    vkCmdPushConstants(cb, pipeline.layout.handle, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(push), &push);
    vkCmdDispatch(cb, (vid.width + 7) / 8, (vid.height + 7) / 8, 1);

    VkImageMemoryBarrier back = barriers[0];
    back.oldLayout = VK_IMAGE_LAYOUT_GENERAL;
    back.newLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    back.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    back.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, 0, 0,
                         nullptr, 0, nullptr, 1, &back);
    const bool acquired = VID_AcquireSwapchainImage();
    VID_EndFrame(acquired ? 1 : 0);
    vid_frame_in_progress = false;
    (void)harness;
}

}  // namespace

TEST(Frame, RenderScaleAveragesTheViewInBlocksWithOrWithoutSubgroups) {
    VulkanHarness harness;
    harness.Start(320, 240);
    ASSERT_TRUE(vulkan_globals.screen_effects_sops);
    const struct {
        int scale;
        int block;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {8, 8}};
    for (const auto& c : cases) {
        for (bool subgroups : {false, true}) {
            for (int i = 0; i < 4; ++i) DrawColumnsThroughScreenEffects(harness, c.scale, subgroups);
            vkDeviceWaitIdle(vulkan_globals.device);
            for (int x = 0; x < 48; ++x) {
                const int first = x / c.block * c.block;
                int sum = 0;
                for (int i = 0; i < c.block; ++i) sum += (first + i) * 37 % 256;
                const int expected = sum / c.block;
                const int y = 8 + x % 8;
                EXPECT_NEAR(static_cast<int>(harness.ScreenPixel(x, y) >> 16), expected, 2)
                    << "scale " << c.scale << " subgroups " << subgroups << " x " << x << " y " << y;
            }
        }
    }
    EXPECT_EQ(harness.Stop(), "");
}
