/*
 * Tests the texture manager and the 2D drawing code on a running renderer. The helpers write a
 * grey palette, start the file system on that directory, open the window and then start the
 * texture manager, which needs both. The texture tests check records, flags, images and console
 * messages, with frames drawn in between so that uploads and deferred deletions take place. The
 * drawing tests submit several frames, wait for the device and compare screen pixels.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "render/canvas.h"
#include "render/draw.h"
#include "render/frame.h"
#include "render/pictures.h"
#include "render/scene_pass.h"
#include "render/textures.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"
#include "support/core_fixture.h"
#include "vulkan_harness.h"

namespace {

const float black[4] = {0, 0, 0, 1};

// A game directory with a palette whose entry i is (i, i, i).
void StartCore(CoreFixture& core, VulkanHarness& harness) {
    // The palette has to be on disk before the texture manager starts, because its textures'
    // colours come from that file.
    WriteGreyPalette(harness.scratch);
    core.StartFiles(harness.scratch.path.string());
}

// The renderer over that directory in a 320 x 240 window, with the texture manager up.
void Start(VulkanHarness& harness, CoreFixture& core) {
    StartCore(core, harness);
    harness.Start(320, 240);
    TexMgr_Init();
}

}  // namespace

TEST(Textures, OverwriteKeepsTheRecordAndUploadsOnlyChangedPixels) {
    VulkanHarness harness;
    CoreFixture core;
    Start(harness, core);
    // The manager makes four textures of its own, so the counts below are 4 plus the test's
    // textures.
    EXPECT_EQ(TexMgr_ActiveCount(), 4);
    EXPECT_EQ(notexture->width, 2u);

    // The address of this variable serves as the owner; its value is never used.
    static int owner;
    std::array<uint8_t, 64 * 4> pixels{};
    texmgrtexture_t* a =
        TexMgr_LoadImage(&owner, "skin", 8, 8, SRC_RGBA, pixels.data(), "", 0, TEXFLAG_OVERWRITE | TEXFLAG_MIPMAP);
    const VkImage first_image = a->image;
    // The second load has the same pixels but lacks TEXFLAG_MIPMAP. It returns the existing record
    // with its image and old flags, so the new flags are not applied when nothing changed.
    EXPECT_EQ(TexMgr_LoadImage(&owner, "skin", 8, 8, SRC_RGBA, pixels.data(), "", 0, TEXFLAG_OVERWRITE), a);
    EXPECT_EQ(a->image, first_image);
    EXPECT_EQ(a->flags, TEXFLAG_OVERWRITE | TEXFLAG_MIPMAP);
    pixels[0] = 1;
    EXPECT_EQ(TexMgr_LoadImage(&owner, "skin", 8, 8, SRC_RGBA, pixels.data(), "", 0, TEXFLAG_OVERWRITE), a);
    EXPECT_EQ(TexMgr_ActiveCount(), 5);
    EXPECT_EQ(TexMgr_FindTexture(&owner, "skin"), a);
    // The owner is part of the key: the same name under a null owner finds nothing.
    EXPECT_EQ(TexMgr_FindTexture(nullptr, "skin"), nullptr);
    ASSERT_TRUE(harness.DrawClearedFrame(black));

    TexMgr_FreeByOwner(&owner);
    EXPECT_EQ(TexMgr_ActiveCount(), 4);
    core.Output();
    TexMgr_FreeTexture(a);
    // Freeing a texture that is no longer active prints a message and is not fatal.
    EXPECT_EQ(core.Output(), "TexMgr_FreeTexture: not found\n");
    ASSERT_TRUE(harness.DrawClearedFrame(black));
    EXPECT_EQ(harness.Stop(), "");
}

TEST(Textures, IndexedAlphaWithoutIndex255LosesItsAlphaAndSkinsRecolour) {
    VulkanHarness harness;
    CoreFixture core;
    Start(harness, core);
    // Static storage keeps the address valid for the later reload, since it is also passed to the
    // loader as a number.
    static std::array<uint8_t, 16> indices;
    // The indices run from 16 to 31. None is 255, the transparent entry, so the loader drops
    // TEXFLAG_ALPHA.
    for (int i = 0; i < 16; ++i) indices[i] = static_cast<uint8_t>(16 + i);
    texmgrtexture_t* skin = TexMgr_LoadImage(nullptr, "player_1", 4, 4, SRC_INDEXED, indices.data(), "",
                                             reinterpret_cast<uintptr_t>(indices.data()), TEXFLAG_ALPHA);
    EXPECT_EQ(skin->flags & TEXFLAG_ALPHA, 0u);
    TexMgr_ReloadImage(skin, 1, 9);
    EXPECT_EQ(skin->shirt, 1);
    EXPECT_EQ(skin->pants, 9);

    // Created and freed inside one frame: the image lives until that slot's next frame begin.
    vid_frame_in_progress = true;
    ASSERT_TRUE(VID_BeginFrame());
    static std::array<uint8_t, 4> texel = {1, 2, 3, 4};
    texmgrtexture_t* transient = TexMgr_LoadImage(nullptr, "transient", 1, 1, SRC_RGBA, texel.data(), "", 0, 0);
    TexMgr_FreeTexture(transient);
    VID_EndFrame(0);
    vid_frame_in_progress = false;
    // Two further frames are needed for the slot used above to come round again and release the
    // image.
    ASSERT_TRUE(harness.DrawClearedFrame(black));
    ASSERT_TRUE(harness.DrawClearedFrame(black));

    // A render target starts cleared and readable; a source of no texels becomes one transparent texel.
    texmgrtexture_t* target = TexMgr_LoadImage(nullptr, "warp", 64, 64, SRC_RGBA, nullptr, "", 0, TEXFLAG_RENDERTARGET);
    EXPECT_TRUE(target->frame_buffer != VK_NULL_HANDLE);
    texmgrtexture_t* empty = TexMgr_LoadImage(nullptr, "empty", 0, 0, SRC_RGBA, nullptr, "", 0, 0);
    EXPECT_EQ(empty->width, 1u);
    ASSERT_TRUE(harness.DrawClearedFrame(black));
    core.Output();
    // Shirt and pants colours work on palette indices, so a texture without them is refused with a
    // message.
    TexMgr_ReloadImage(notexture, 1, 1);
    EXPECT_EQ(core.Output(), "TexMgr_ReloadImage: can't colormap a non SRC_INDEXED texture: notexture\n");
    ASSERT_TRUE(harness.DrawClearedFrame(black));
    EXPECT_EQ(harness.Stop(), "");
}

TEST(Drawing, FillsReachTheScreenThroughTheUIPass) {
    VulkanHarness harness;
    CoreFixture core;
    StartCore(core, harness);
    harness.Start(320, 240);
    // A console size equal to the window makes one drawing unit one pixel, so the pixels read
    // below match the coordinates passed to Draw_Fill.
    vid.conwidth = 320;
    vid.conheight = 240;
    TexMgr_Init();
    for (int i = 0; i < 4; ++i) {
        vid_frame_in_progress = true;
        ASSERT_TRUE(VID_BeginFrame());
        // The main pass is begun and ended with no draws between, which leaves only its clear
        // behind the fills.
        vkCmdBeginRenderPass(vulkan_globals.command_buffer, &vulkan_globals.main_render_pass_begin_infos[0],
                             VK_SUBPASS_CONTENTS_INLINE);
        vkCmdEndRenderPass(vulkan_globals.command_buffer);
        ASSERT_TRUE(VID_AcquireSwapchainImage());
        vid_current_render_pass = RENDER_PASS_UI;
        // Each frame sets the same canvas, so the remembered one is dropped first to have its
        // state set again for this frame.
        GL_InvalidateCanvas();
        GL_SetCanvas(CANVAS_FULL);
        // Palette entry 200 is (200, 200, 200); a half-transparent fill over black shows half of it.
        Draw_Fill(10, 10, 100, 50, 200, 1);
        Draw_Fill(10, 100, 100, 50, 200, 0.5f);
        // The argument is 1 here, where a swapchain image was acquired, and 0 in the frames above
        // that acquire none.
        VID_EndFrame(1);
        vid_frame_in_progress = false;
    }
    vkDeviceWaitIdle(vulkan_globals.device);
    EXPECT_NEAR(static_cast<int>(harness.ScreenPixel(50, 30) & 0xFF), 200, 1);
    // 200 x 0.5 over black is 100; the wider tolerance allows for rounding in the blend.
    EXPECT_NEAR(static_cast<int>(harness.ScreenPixel(50, 120) & 0xFF), 100, 2);
    EXPECT_EQ(harness.ScreenPixel(200, 30), 0u);
    EXPECT_EQ(harness.Stop(), "");
}

TEST(Drawing, AnUploadedPictureIsSampledOnTheScreen) {
    VulkanHarness harness;
    CoreFixture core;
    Start(harness, core);
    // 16 x 16 green with a mip chain, and a 4 x 4 indexed picture of palette entry 100, scaled up.
    static std::array<uint8_t, 16 * 16 * 4> green;
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = 200, green[i + 3] = 255;
    static std::array<uint8_t, 16> indices;
    indices.fill(100);
    // The last four values span the whole texture from (0, 0) to (1, 1), stretched over 64 x 64
    // units.
    kpic_t rgba = {
        64, 64, TexMgr_LoadImage(nullptr, "green", 16, 16, SRC_RGBA, green.data(), "", 0, TEXFLAG_MIPMAP), 0, 0, 1, 1};
    kpic_t indexed = {
        64, 64, TexMgr_LoadImage(nullptr, "grey", 4, 4, SRC_INDEXED, indices.data(), "", 0, TEXFLAG_NEAREST), 0, 0,
        1,  1};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(DrawOverClearedScene([&] {
            GL_SetCanvas(CANVAS_FULL);
            Draw_Pic(20, 20, &rgba, 1, false);
            Draw_Pic(120, 20, &indexed, 1, true);
        }));
    }
    vkDeviceWaitIdle(vulkan_globals.device);
    // Both pictures have a single colour, so scaling cannot alter it: 200 is 0xC8, and palette
    // entry 100 is 0x64 in each channel.
    EXPECT_EQ(harness.ScreenPixel(50, 50), 0x00C800u);
    EXPECT_EQ(harness.ScreenPixel(150, 50), 0x646464u);
    EXPECT_EQ(harness.ScreenPixel(10, 10), 0u);
    EXPECT_EQ(harness.Stop(), "");
}

TEST(Drawing, ConsecutiveCharactersAreOneDraw) {
    VulkanHarness harness;
    CoreFixture core;
    Start(harness, core);
    static std::array<uint8_t, 128 * 128 * 4> white;
    // With an all-white character texture, whatever the code, a drawn character is a solid white
    // cell and a skipped one leaves black.
    white.fill(255);
    char_texture = TexMgr_LoadImage(nullptr, "chars", 128, 128, SRC_RGBA, white.data(), "", 0, TEXFLAG_NEAREST);
    int calls = 0;
    for (int i = 0; i < 4; ++i) {
        int before = 0;
        ASSERT_TRUE(DrawOverClearedScene([&] {
            GL_SetCanvas(CANVAS_FULL);
            // The count is read after the scene is cleared, so only the calls made below are
            // measured.
            before = Draw_CallCount();
            for (int c = 0; c < 30; ++c) Draw_Character(c * 8, 0, 'A' + c % 26);
            Draw_Character(0, -8, 'X');  // above the screen: nothing
            Draw_Fill(0, 100, 8, 8, 0, 1);
            Draw_Character(0, 200, 'B');
            Draw_Character(8, 200, ' ');
            // 160 is the space's code 32 plus 128. Unlike the plain space it is drawn, as the
            // white pixel at (20, 204) shows.
            Draw_Character(16, 200, 160);
        }));
        // Read after the frame has ended, so that characters still waiting in a batch are
        // included.
        calls = Draw_CallCount() - before;
    }
    // The 30 characters are one call, the fill is the second, and the two visible characters after
    // it are the third. The fill splits the batches, which keeps the drawing order.
    EXPECT_EQ(calls, 3);
    vkDeviceWaitIdle(vulkan_globals.device);
    EXPECT_EQ(harness.ScreenPixel(4, 4), 0xFFFFFFu);
    // The 30th character starts at 29 x 8 = 232, so x = 236 lies inside it.
    EXPECT_EQ(harness.ScreenPixel(236, 4), 0xFFFFFFu);
    EXPECT_EQ(harness.ScreenPixel(4, 204), 0xFFFFFFu);
    EXPECT_EQ(harness.ScreenPixel(12, 204), 0u);
    EXPECT_EQ(harness.ScreenPixel(20, 204), 0xFFFFFFu);
    EXPECT_EQ(harness.Stop(), "");
}
