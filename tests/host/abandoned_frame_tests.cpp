#include <gtest/gtest.h>

#include <vector>

#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/hooks.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "host/host.h"
#include "local_host.h"
#include "render/frame.h"
#include "render/scene_pass.h"
#include "render/vulkan_harness.h"

namespace {

// The host's memory, commands and cvars over the real renderer.
struct HostOnScreen : LocalHost {
    HostOnScreen() { harness.Start(320, 240); }
    VulkanHarness harness;
};

// A script drawing the HUD fails: before the swapchain image is acquired, or after.
void FailBeforeAcquiring() {
    vid_frame_in_progress = true;
    ASSERT_TRUE(VID_BeginFrame());
    VID_BeginScenePass(0);
    Host_Error("Program error");
}

void FailAfterAcquiring() {
    vid_frame_in_progress = true;
    ASSERT_TRUE(VID_BeginFrame());
    VID_BeginScenePass(0);
    ASSERT_TRUE(GL_EndScenePass({false, 1, 0.0f}));
    Host_Error("Program error");
}

// The quit prompt ends the program from the frame that would draw it, with its image acquired.
void QuitAfterAcquiring() {
    vid_frame_in_progress = true;
    ASSERT_TRUE(VID_BeginFrame());
    VID_BeginScenePass(0);
    ASSERT_TRUE(GL_EndScenePass({false, 1, 0.0f}));
    Sys_Quit();
}

}  // namespace

TEST(AbandonedFrame, AnErrorInsideAFrameEndsItAndTheNextFramesDraw) {
    HostOnScreen host;
    const float red[4] = {0.25f, 0, 0, 1};
    for (void (*fail)() : {FailBeforeAcquiring, FailAfterAcquiring, FailBeforeAcquiring}) {
        core_hooks.UpdateScreen = fail;
        Host_FrameBody(0.1);
        EXPECT_FALSE(vid_frame_in_progress);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.harness.DrawClearedFrame(red));
    }
    vkDeviceWaitIdle(vulkan_globals.device);
    EXPECT_EQ(host.harness.ScreenPixel(100, 100), 0x400000u);
    EXPECT_EQ(host.harness.Stop(), "");
}

// An image acquired and never waited for crashed the validation layer's queue-submit checks in the shutdown's
// device wait.
TEST(AbandonedFrame, AQuitInsideAFrameEndsItBeforeTheShutdownWaitsForTheDevice) {
    HostOnScreen host;
    core_hooks.UpdateScreen = QuitAfterAcquiring;
    EXPECT_THROW(Host_FrameBody(0.1), SysQuit);
    EXPECT_FALSE(vid_frame_in_progress);
    EXPECT_EQ(host.harness.Stop(), "");
}
