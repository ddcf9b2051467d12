/*
 * Draws real frames on a Vulkan device through the test harness and reads pixels back from the
 * presented image. A test starts the harness, runs frames from VID_BeginFrame through the scene
 * pass to VID_EndFrame, and finally stops it, which returns the validation messages gathered on
 * the way; an empty string means none. The frame code works on shared globals, so tests that drive
 * it by hand must set vid_frame_in_progress and put vid_current_render_pass back themselves.
 * Pixels are read only after the device is idle, since a frame may still be in flight when its end
 * call returns.
 */
#include <gtest/gtest.h>

#include "render/frame.h"
#include "render/render_cvars.h"
#include "render/scene_pass.h"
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
    // The search looks for the rule's identifier rather than the full message, whose wording may
    // differ between layer releases.
    EXPECT_NE(harness.Stop().find("VUID-VkBufferCreateInfo-size"), std::string::npos);
}

// The postprocess pass raises the colour buffer, times the contrast, to the power gamma on its way to the screen.
TEST(Frame, TheScreenShowsTheClearColourThroughGammaAndContrast) {
    VulkanHarness harness;
    harness.Start(320, 240);
    const float dark_red[4] = {64.0f / 255, 0, 0, 1};
    // With 64 as input, contrast 2 gives 128, and gamma 0.5 gives sqrt(64 / 255) * 255, also about
    // 128. Contrast 3 would give 192 but still shows 128, so contrast is capped at 2.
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
        // Red sits in bits 16 to 23, with green and blue below it; one step of tolerance covers
        // rounding to 8 bits.
        EXPECT_NEAR(static_cast<int>(pixel >> 16), c.red, 1) << c.gamma << " " << c.contrast;
        EXPECT_EQ(pixel & 0xFFFF, 0u);
    }
    EXPECT_EQ(harness.Stop(), "");
}

namespace {

// Draws one frame whose scene is columns of red (x * 37 mod 256) through the end of the scene pass with the
// given render scale.
void DrawColumnsThroughScreenEffects(VulkanHarness& harness, int scale, bool subgroups) {
    vulkanglobals_t& g = vulkan_globals;
    vid_frame_in_progress = true;
    ASSERT_TRUE(VID_BeginFrame());
    VkCommandBuffer cb = g.command_buffer;
    // Scales of 2 and up use the second set of begin infos, the same one the warp test uses. The
    // pass must be open before the columns are drawn, because vkCmdClearAttachments is valid only
    // inside a render pass.
    vkCmdBeginRenderPass(cb, &g.main_render_pass_begin_infos[scale >= 2 ? 1 : 0], VK_SUBPASS_CONTENTS_INLINE);
    for (int x = 0; x < vid.width; ++x) {
        VkClearAttachment clear = {VK_IMAGE_ASPECT_COLOR_BIT, 0, {}};
        clear.clearValue.color = {{static_cast<float>(x * 37 % 256) / 255, 0, 0, 1}};
        const VkClearRect rect = {{{x, 0}, {1, static_cast<uint32_t>(vid.height)}}, 0, 1};
        vkCmdClearAttachments(cb, 1, &clear, 1, &rect);
    }
    // Set before GL_EndScenePass, which records the screen effects and so settles which variant
    // runs.
    r_usesops.value = subgroups ? 1 : 0;
    const bool acquired = GL_EndScenePass({false, scale, 0});
    // The end of the scene pass tells whether a swapchain image was acquired, and VID_EndFrame
    // needs to know that to decide on presenting.
    VID_EndFrame(acquired ? 1 : 0);
    vid_frame_in_progress = false;
    (void)harness;
    // The scene pass has been left by now; the next frame expects to start from this state.
    vid_current_render_pass = RENDER_PASS_SCENE;
}

}  // namespace

TEST(Frame, RenderScaleAveragesTheViewInBlocksWithOrWithoutSubgroups) {
    VulkanHarness harness;
    harness.Start(320, 240);
    // Without this pipeline, both settings of the subgroup switch would exercise the same shader
    // and the comparison would prove nothing.
    ASSERT_TRUE(vulkan_globals.screen_effects_sops);
    // The block is the largest power of two not above the scale, so 3 acts as 2 and 5 as 4.
    const struct {
        int scale;
        int block;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {8, 8}};
    for (const auto& c : cases) {
        for (bool subgroups : {false, true}) {
            for (int i = 0; i < 4; ++i) DrawColumnsThroughScreenEffects(harness, c.scale, subgroups);
            vkDeviceWaitIdle(vulkan_globals.device);
            for (int x = 0; x < 48; ++x) {
                // The block's first column. For x = 3 and block 2 it is 2, and columns 2 and 3
                // hold 74 and 111, so both should show 185 / 2 = 92.
                const int first = x / c.block * c.block;
                int sum = 0;
                for (int i = 0; i < c.block; ++i) sum += (first + i) * 37 % 256;
                const int expected = sum / c.block;
                // Columns are uniform from top to bottom, so the expected value does not depend on
                // y. Moving down a row with x visits different positions inside a block at no
                // extra cost.
                const int y = 8 + x % 8;
                EXPECT_NEAR(static_cast<int>(harness.ScreenPixel(x, y) >> 16), expected, 2)
                    << "scale " << c.scale << " subgroups " << subgroups << " x " << x << " y " << y;
            }
        }
    }
    EXPECT_EQ(harness.Stop(), "");
}

TEST(Frame, TheViewWarpsUnderLiquidWithoutValidationMessages) {
    VulkanHarness harness;
    harness.Start(320, 240);
    const float blue[4] = {0, 0, 0.5f, 1};
    for (int i = 0; i < 4; ++i) {
        // The begin infos take their clear colour from this global, so it is filled in before the
        // pass begins.
        for (int c = 0; c < 4; ++c) vulkan_globals.color_clear_value[c] = blue[c];
        vid_frame_in_progress = true;
        ASSERT_TRUE(VID_BeginFrame());
        vkCmdBeginRenderPass(vulkan_globals.command_buffer, &vulkan_globals.main_render_pass_begin_infos[1],
                             VK_SUBPASS_CONTENTS_INLINE);
        const bool acquired = GL_EndScenePass({true, 1, 0.5f * i});
        VID_EndFrame(acquired ? 1 : 0);
        vid_current_render_pass = RENDER_PASS_SCENE;
        vid_frame_in_progress = false;
    }
    vkDeviceWaitIdle(vulkan_globals.device);
    // Warping only moves where the picture is sampled. On a single colour it must change nothing,
    // whatever the time passed in, so 0.5 still reads as 128.
    EXPECT_NEAR(static_cast<int>(harness.ScreenPixel(160, 120) & 0xFF), 128, 1);
    EXPECT_EQ(harness.Stop(), "");
}

// A script HUD's error unwinds out of the middle of a frame; the host ends that frame before it recovers.
TEST(Frame, AFrameCutShortByAnErrorIsEndedAndTheNextOneDraws) {
    VulkanHarness harness;
    harness.Start(320, 240);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    VID_AbandonFrame();  // no frame: nothing to end
    // False abandons the frame with its scene pass still open, true after the pass has ended and
    // the swapchain step has run. Alternating them shows that each kind of cut leaves a state from
    // which the other can start.
    for (bool acquired : {false, true, false, true}) {
        vid_frame_in_progress = true;
        ASSERT_TRUE(VID_BeginFrame());
        VID_BeginScenePass(0);
        if (acquired) {
            ASSERT_TRUE(GL_EndScenePass({false, 1, 0}));
        }
        VID_AbandonFrame();
        EXPECT_FALSE(vid_frame_in_progress);
        EXPECT_EQ(vid_current_render_pass, RENDER_PASS_SCENE);
    }
    // Three ordinary frames afterwards show that the abandoned ones left nothing behind that
    // blocks drawing or presenting.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(harness.DrawClearedFrame(grey));
    vkDeviceWaitIdle(vulkan_globals.device);
    EXPECT_NEAR(static_cast<int>(harness.ScreenPixel(100, 100) & 0xFF), 128, 1);
    EXPECT_EQ(harness.Stop(), "");
}
