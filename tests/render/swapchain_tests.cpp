/*
 * Checks what survives and what changes when the swapchain and the resources built with it are
 * torn down and made again. Some tests rebuild explicitly through a local helper, one resizes the
 * window and lets the frame code react, and others choose settings before start-up or feature
 * flags before a rebuild. Results are read from vulkan_globals, vid_swapchain, gpu_memstats and
 * screen pixels. The last test follows a deferred texture deletion across frames.
 */
#include <SDL.h>
#include <SDL_vulkan.h>
#include <gtest/gtest.h>

#include "render/frame.h"
#include "render/gpu_heap.h"
#include "render/render_cvars.h"
#include "render/samplers.h"
#include "render/staging.h"
#include "render/swapchain.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"
#include "vulkan_harness.h"

namespace {

const float grey[4] = {0.5f, 0.5f, 0.5f, 1};

// The device must be idle first, because frames already submitted may still use the resources
// being destroyed.
void Rebuild() {
    GL_WaitForDeviceIdle();
    VID_DestroySwapchainResources();
    VID_CreateSwapchainResources();
    R_InitSamplers();
}

// Compares allocation counts, descriptor counts and byte totals field by field, so a rebuild that
// leaks or frees twice shows up as a difference in one of them.
bool SameCounts(const gpumemstats_t& a, const gpumemstats_t& b) {
    return a.num_vulkan_tex_allocations == b.num_vulkan_tex_allocations &&
           a.num_vulkan_mesh_allocations == b.num_vulkan_mesh_allocations &&
           a.num_vulkan_misc_allocations == b.num_vulkan_misc_allocations &&
           a.num_vulkan_combined_image_samplers == b.num_vulkan_combined_image_samplers &&
           a.num_vulkan_ubos_dynamic == b.num_vulkan_ubos_dynamic &&
           a.num_vulkan_storage_images == b.num_vulkan_storage_images &&
           a.num_vulkan_input_attachments == b.num_vulkan_input_attachments &&
           a.total_device_vulkan_allocation_size == b.total_device_vulkan_allocation_size &&
           a.total_host_vulkan_allocation_size == b.total_host_vulkan_allocation_size;
}

}  // namespace

TEST(Swapchain, RebuildsLeaveTheCountersAndTheWarpPassAsTheyWere) {
    VulkanHarness harness;
    harness.Start(320, 240);
    ASSERT_TRUE(harness.DrawClearedFrame(grey));
    const VkRenderPass warp = vulkan_globals.warp_render_pass;
    Rebuild();
    // The baseline is taken after one rebuild, so the three that follow are compared with an
    // already rebuilt state. The warp pass handle was saved before it and has to survive all four.
    const gpumemstats_t first = gpu_memstats;
    for (int i = 0; i < 3; ++i) {
        Rebuild();
        ASSERT_TRUE(harness.DrawClearedFrame(grey));
    }
    EXPECT_TRUE(SameCounts(first, gpu_memstats));
    EXPECT_EQ(vulkan_globals.warp_render_pass, warp);
    EXPECT_EQ(harness.Stop(), "");
}

TEST(Swapchain, AResizedWindowGetsANewSwapchainBeforeTheNextFrame) {
    VulkanHarness harness;
    harness.Start(320, 240);
    ASSERT_TRUE(harness.DrawClearedFrame(grey));
    SDL_SetWindowSize(harness.window, 400, 300);
    int drawn = 0;
    // A frame may fail to draw while the swapchain still has the old size, so failed attempts are
    // not errors. The loop stops after three drawn frames or 50 attempts, with a 10 ms pause after
    // each.
    for (int i = 0; i < 50 && drawn < 3; ++i) {
        SDL_PumpEvents();
        // The size is taken in pixels from the drawable, not from the window size requested above.
        SDL_Vulkan_GetDrawableSize(harness.window, &vid.width, &vid.height);
        drawn += harness.DrawClearedFrame(grey) ? 1 : 0;
        SDL_Delay(10);
    }
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(vid_swapchain.extent.width, 400u);
    EXPECT_EQ(vid_swapchain.extent.height, 300u);
    EXPECT_EQ(harness.Stop(), "");
}

TEST(Swapchain, MultisamplingWithSupersamplingDrawsCleanly) {
    VulkanHarness harness;
    // These settings must be in place before Start, which creates the resources that depend on
    // them.
    vid_fsaa.value = 8;
    vid_fsaamode.value = 1;
    r_scale.value = 4;
    harness.Start(320, 240);
    // The setting asks for 8 samples and 4 are in use here, so code that needs the real count must
    // read vulkan_globals.
    EXPECT_EQ(vulkan_globals.sample_count, VK_SAMPLE_COUNT_4_BIT);
    EXPECT_TRUE(vulkan_globals.supersampling);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(harness.DrawClearedFrame(grey));
    vkDeviceWaitIdle(vulkan_globals.device);
    // 0.5 x 255 = 127.5, so 127, 128 and 129 are accepted. The low byte is enough because the
    // three channels of grey are equal.
    EXPECT_NEAR(static_cast<int>(harness.ScreenPixel(100, 100) & 0xFF), 128, 1);
    EXPECT_EQ(harness.Stop(), "");
}

TEST(Swapchain, PipelinesThatNeedAMissingFeatureAreNull) {
    VulkanHarness harness;
    harness.Start(320, 240);
    vulkanglobals_t& g = vulkan_globals;
    EXPECT_TRUE(g.showtris_pipeline.handle != VK_NULL_HANDLE);
    EXPECT_TRUE(g.fte_particle_pipelines[8].handle != VK_NULL_HANDLE);
    EXPECT_TRUE(g.screen_effects_scale_sops_pipeline.handle != VK_NULL_HANDLE);

    // g refers to the global state, so the rebuild sees the cleared flags when it creates the
    // pipelines.
    g.non_solid_fill = false;
    g.screen_effects_sops = false;
    Rebuild();
    // Particle pipelines 8 and 15 are the ends of the range that goes missing; 7, checked below,
    // is the last one before it and must remain.
    for (const vulkanpipeline_t* p :
         {&g.showtris_pipeline, &g.showtris_depth_test_pipeline, &g.showbboxes_pipeline, &g.alias_showtris_pipeline,
          &g.alias_showtris_depth_test_pipeline, &g.fte_particle_pipelines[8], &g.fte_particle_pipelines[15],
          &g.screen_effects_scale_sops_pipeline})
        EXPECT_TRUE(p->handle == VK_NULL_HANDLE);
    for (const vulkanpipeline_t* p :
         {&g.fte_particle_pipelines[7], &g.world_pipelines[7], &g.alias_pipeline, &g.postprocess_pipeline,
          &g.screen_effects_scale_pipeline, &g.basic_blend_pipeline[1], &g.sky_layer_pipeline})
        EXPECT_TRUE(p->handle != VK_NULL_HANDLE);
    // A frame must still be drawable with those pipelines null.
    ASSERT_TRUE(harness.DrawClearedFrame(grey));
    EXPECT_EQ(harness.Stop(), "");
}

TEST(Swapchain, ATextureDeletedDuringAFrameGoesTwoFrameBeginsLater) {
    VulkanHarness harness;
    harness.Start(320, 240);
    VkImageCreateInfo info = {VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = VK_FORMAT_R8G8B8A8_UNORM;
    info.extent = {16, 16, 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.usage = VK_IMAGE_USAGE_SAMPLED_BIT;
    // The entry carries the image together with its heap and node, which is what the deferred
    // deletion needs to give the memory back.
    texturedelete_t entry = {};
    ASSERT_EQ(vkCreateImage(vulkan_globals.device, &info, nullptr, &entry.image), VK_SUCCESS);
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(vulkan_globals.device, entry.image, &requirements);
    const uint64_t offset = GL_HeapAllocate(
        texmgr_heaps, TEXTURE_HEAP_BLOCK_SIZE,
        GL_MemoryTypeFromProperties(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0),
        requirements.size, requirements.alignment, &gpu_memstats.num_vulkan_tex_allocations, &entry.heap, &entry.node,
        "Textures Heap");
    vkBindImageMemory(vulkan_globals.device, entry.image, entry.heap->memory, offset);
    // The image is the only piece in these heaps, so the block count falls to 0 exactly when its
    // memory is freed.
    EXPECT_EQ(gpu_memstats.num_vulkan_tex_allocations, 1);

    vid_frame_in_progress = true;
    ASSERT_TRUE(VID_BeginFrame());
    // The frame being recorded might still use the texture, so deletion waits: the next frame
    // leaves the count at 1, and the one after it brings it to 0.
    R_DeferTextureDelete(entry);
    VID_EndFrame(0);
    vid_frame_in_progress = false;
    ASSERT_TRUE(harness.DrawClearedFrame(grey));
    EXPECT_EQ(gpu_memstats.num_vulkan_tex_allocations, 1);
    ASSERT_TRUE(harness.DrawClearedFrame(grey));
    EXPECT_EQ(gpu_memstats.num_vulkan_tex_allocations, 0);
    EXPECT_EQ(harness.Stop(), "");
}
