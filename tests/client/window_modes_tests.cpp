/*
 * Starts video at a size given on the command line, then drives mode changes through console
 * commands, drawing cleared frames between the steps. The order matters: a restart is ignored
 * before vid_unlock and applied after it, and shutdown comes before the harness reports.
 */
#include <gtest/gtest.h>

#include "client/window_modes.h"
#include "render/frame.h"
#include "render/swapchain.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"
#include "render/vulkan_harness.h"
#include "support/core_fixture.h"

namespace {

const float black[4] = {0, 0, 0, 1};

}  // namespace

TEST(WindowModes, StartUpTakesTheCommandLineAndRestartsWaitForTheUnlock) {
    VulkanHarness harness;
    CoreFixture core;
    core.StartFiles(harness.scratch.path.string(), {"-width", "640"});
    VID_Init(nullptr);
    EXPECT_EQ(vid.width, 640);
    EXPECT_EQ(vid.height, 480);
    EXPECT_TRUE(harness.DrawClearedFrame(black));
    core.Output();

    // Start-up scripts may set video cvars, but only the unlock lets a restart apply them.
    EXPECT_EQ(core.Run("vid_width 800; vid_height 600; vid_restart"), "");
    EXPECT_EQ(vid.width, 640);
    core.Run("vid_unlock");
    EXPECT_STREQ(vid_width.string, "640");
    // The height is 480 again because the unlock put the running mode back into the cvars,
    // dropping the 600 set earlier.
    EXPECT_EQ(core.Run("vid_width 100; vid_restart"), "100x480x24 60Hz windowed is not a valid mode\n");
    EXPECT_EQ(core.Run("vid_width 800; vid_height 600; vid_restart"), "");
    EXPECT_EQ(vid.width, 800);
    EXPECT_EQ(vid.height, 600);
    EXPECT_EQ(vid.conwidth, 800);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(harness.DrawClearedFrame(black));
    EXPECT_EQ(vid_swapchain.extent.width, 800u);
    EXPECT_EQ(core.Run("vid_describecurrentmode"), "800x600x24 60Hz windowed\n");
    // The one listed mode is 1280 x 1024, so a windowed size such as 800x600 need not be in the
    // list.
    EXPECT_EQ(core.Run("vid_describemodes"), "   1280 x 1024 x 24 : 60\n1 modes\n");
    VID_Shutdown();
    EXPECT_EQ(harness.Stop(), "");
}
