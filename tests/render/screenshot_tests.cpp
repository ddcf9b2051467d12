/*
 * Runs the screenshot command through the console and checks its messages, file names and the
 * pixels it writes. The command asks for a frame through render_hooks.UpdateScreen, which the
 * first test points at a function that clears the window to a known red. The files land in the
 * harness's scratch directory, where the test reads them back. The second test installs no such
 * hook and expects a failure message and no file.
 */
#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <string>

#include "core/cmd.h"
#include "core/filesystem.h"
#include "render/hooks.h"
#include "render/render_cvars.h"
#include "render/screenshot.h"
#include "support/core_fixture.h"
#include "vulkan_harness.h"

namespace {

// The hook takes no arguments, so it finds the harness through this pointer, which must be set
// before the command runs.
VulkanHarness* current_harness;
const float dark_red[4] = {64.0f / 255, 0, 0, 1};

void DrawDarkRed() {
    current_harness->DrawClearedFrame(dark_red);
}

// The red, green and blue of the PNG's pixel at (x, y).
uint32_t PngPixel(const std::string& png, unsigned* width, unsigned* height, unsigned x, unsigned y) {
    // lodepng allocates the pixels with four bytes each, and the caller frees them. A failed
    // decode returns 0xFFFFFFFF, which no pixel can equal because the top byte of a real result is
    // 0.
    unsigned char* pixels = nullptr;
    if (lodepng_decode32(&pixels, width, height, reinterpret_cast<const unsigned char*>(png.data()), png.size()))
        return 0xFFFFFFFF;
    const unsigned char* p = pixels + (y * *width + x) * 4;
    const uint32_t rgb = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    std::free(pixels);
    return rgb;
}

}  // namespace

TEST(Screenshot, ShotsOfConsecutiveFramesAreNumberedAndShowTheFrame) {
    VulkanHarness harness;
    CoreFixture core;
    core.StartFiles(harness.scratch.path.string());
    harness.Start(320, 240);
    current_harness = &harness;
    render_hooks.UpdateScreen = DrawDarkRed;
    Cmd_AddCommand("screenshot", SCR_ScreenShot_f);
    core.Output();

    EXPECT_EQ(core.Run("screenshot"), "Wrote halvern0000.png\n");
    EXPECT_EQ(core.Run("screenshot"), "Wrote halvern0001.png\n");
    unsigned w = 0, h = 0;
    const uint32_t pixel = PngPixel(harness.scratch.Read("ux1/halvern0001.png"), &w, &h, 100, 100);
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(h, 240u);
    // The clear colour 64 / 255 comes back as 64 in the red byte, give or take one for rounding.
    EXPECT_NEAR(static_cast<int>(pixel >> 16), 64, 1);
    EXPECT_EQ(pixel & 0xFFFF, 0u);

    vid_gamma.value = 0.5f;
    // Numbers are counted per extension: two PNG files exist already, yet the first TGA is 0000.
    EXPECT_EQ(core.Run("screenshot tga"), "Wrote halvern0000.tga\n");
    const std::string tga = harness.scratch.Read("ux1/halvern0000.tga");
    // An 18-byte header is followed by four bytes a pixel: 18 + 307200 = 307218. Bit 5 of header
    // byte 17, 0x20, marks rows stored from the top down.
    ASSERT_EQ(tga.size(), 18u + 320 * 240 * 4);
    EXPECT_EQ(static_cast<uint8_t>(tga[17]), 0x20);
    // Blue, green, red, alpha.
    EXPECT_EQ(static_cast<uint8_t>(tga[18]), 0);
    // Gamma 0.5 is applied to the file: (64 / 255) ^ 0.5 x 255 = 127.7.
    EXPECT_NEAR(static_cast<uint8_t>(tga[20]), 128, 1);
    vid_gamma.value = 1;

    const std::string usage =
        "usage: screenshot <format> <quality>\n   format must be \"png\" or \"tga\" or \"jpg\"\n"
        "   quality must be 1-100\n";
    EXPECT_EQ(core.Run("screenshot jpg 0"), usage);
    EXPECT_EQ(core.Run("screenshot jpg 101"), usage);
    EXPECT_EQ(core.Run("screenshot bmp"), usage);
    // The format matches in any case, and the extension keeps the spelling that was typed. Quality
    // 100 is the upper bound that still passes.
    EXPECT_EQ(core.Run("screenshot JPG 100"), "Wrote halvern0000.JPG\n");
    EXPECT_TRUE(harness.scratch.Has("ux1/halvern0000.JPG"));
    EXPECT_FALSE(harness.scratch.Has("ux1/halvern0001.JPG"));
    EXPECT_EQ(harness.Stop(), "");
}

TEST(Screenshot, AFrameThatCannotBeDrawnIsReported) {
    VulkanHarness harness;
    CoreFixture core;
    core.StartFiles(harness.scratch.path.string());
    harness.Start(320, 240);
    Cmd_AddCommand("screenshot", SCR_ScreenShot_f);
    core.Output();
    // No screen update draws anything, so there is nothing to read.
    EXPECT_EQ(core.Run("screenshot"), "SCR_ScreenShot_f: Couldn't create halvern0000.png\n");
    EXPECT_FALSE(harness.scratch.Has("ux1/halvern0000.png"));
    EXPECT_EQ(harness.Stop(), "");
}
