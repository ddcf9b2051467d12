/*
 * Feeds the host frames of chosen length and checks the ticks run, the frames skipped, the
 * resulting frame time, and how errors, keys and hooks are handled. Each test builds a Host, sets
 * cvars, calls Host_FrameBody or Host_Frame, and compares global counters such as host_tickcount
 * and host_framecount before and after. UpdateScreen is called inside the frame, so the error
 * tests replace it to fail from there. The hooks are plain function pointers, which is why
 * whatever they touch is static or global.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "client/hooks.h"
#include "client/key_events.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/hooks.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "host/host.h"
#include "local_host.h"
#include "scene/client_state.h"
#include "vm/kcvm.h"

namespace {

constexpr float TICK = 1.0f / 72.0f;

int screen_updates = 0;

// The host, with its screen updates counted.
struct Host : LocalHost {
    // The counter outlives a test, so it starts again from zero here.
    Host() {
        screen_updates = 0;
        core_hooks.UpdateScreen = [] { ++screen_updates; };
    }
};

// Network ticks run by one frame of that length.
int TicksOf(double elapsed) {
    const int before = host_tickcount;
    Host_FrameBody(elapsed);
    return host_tickcount - before;
}

void Execute(const char* commands) {
    Cbuf_AddText(commands);
    Cbuf_Execute();
}

}  // namespace

TEST(Frame, IsolationRunsFixedTicksFromAtMostAFifthOfASecond) {
    Host host;
    const double start = realtime;
    // The time given to ticks is held to 0.2 seconds: 0.2 * 72 = 14.4, so 14 ticks run and the
    // remainder waits in netaccumulator. realtime still advances by the full half second.
    EXPECT_EQ(TicksOf(0.5), 14);
    EXPECT_NEAR(netaccumulator, 0.2 - 14 * TICK, 1e-6);
    EXPECT_NEAR(realtime - start, 0.5, 1e-9);
    EXPECT_FLOAT_EQ(host_frametime, 0.1f);  // the frame's own time, clamped, kept in single precision
}

TEST(Frame, WithoutIsolationEachFrameIsOneTick) {
    Host host;
    testing::internal::CaptureStdout();
    // At 72 or below, each frame carries its own tick, however long it is: 0.5 seconds gives one,
    // where isolation gave 14.
    Execute("host_maxfps 72\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Disabling renderer/network isolation.\n");
    EXPECT_EQ(TicksOf(0.5), 1);
    EXPECT_EQ(TicksOf(0.02), 1);
}

TEST(Frame, TheFpsSettingChoosesIsolation) {
    Host host;
    const struct {
        const char* maxfps;
        float interval;
    } cases[] = {{"72", 0.0f}, {"73", TICK}, {"5", 0.0f}, {"0", TICK}, {"-1", TICK}, {"200", TICK}};
    for (const auto& c : cases) {
        Cvar_Set("host_maxfps", c.maxfps);
        EXPECT_EQ(netinterval, c.interval) << c.maxfps;
    }
}

TEST(Frame, AnEarlyFrameIsSkippedAndItsTimeCarriedOver) {
    Host host;
    Execute("host_maxfps 100\n");
    const int frames = host_framecount;
    // A cap of 100 asks for 0.01 seconds. Two calls reach 0.008 and are skipped; the third makes
    // 0.012, and the frame that runs gets the whole sum as its time.
    Host_FrameBody(0.004);
    Host_FrameBody(0.004);
    EXPECT_EQ(host_framecount, frames);
    EXPECT_EQ(screen_updates, 0);
    Host_FrameBody(0.004);
    EXPECT_EQ(host_framecount, frames + 1);
    EXPECT_NEAR(host_frametime, 0.012, 1e-6);
}

TEST(Frame, TheCapHasALowerBoundOfTenFramesPerSecond) {
    Host host;
    // Taken literally, 5 frames per second would wait 0.2 seconds. The bound makes it 0.1, so 0.09
    // is still too early and 0.09 + 0.02 = 0.11 runs.
    for (const char* maxfps : {"5", "-1"}) {
        Cvar_Set("host_maxfps", maxfps);
        const int frames = host_framecount;
        Host_FrameBody(0.09);
        EXPECT_EQ(host_framecount, frames) << maxfps;
        Host_FrameBody(0.02);
        EXPECT_EQ(host_framecount, frames + 1) << maxfps;
    }
}

TEST(Frame, WithoutACapTheFrameTimeIsNotClamped) {
    Host host;
    Execute("host_maxfps 0\n");
    // Lifting the cap frees the frame time alone; the ticks still come from at most 0.2 seconds.
    EXPECT_EQ(TicksOf(0.5), 14);
    EXPECT_DOUBLE_EQ(host_frametime, 0.5);
    // The remainder of about 0.0056 plus this sliver is far short of a tick of 0.0139, so none
    // runs, though the frame does.
    EXPECT_EQ(TicksOf(0.00001), 0);
    EXPECT_NEAR(host_frametime, 0.00001, 1e-9);
}

TEST(Frame, ScaleAndFixedRateReplaceTheFrameTime) {
    Host host;
    Execute("host_timescale 2\n");
    Host_FrameBody(0.05);
    EXPECT_NEAR(host_frametime, 0.1, 1e-6);
    // A scale of 0 switches scaling off, which lets the fixed rate replace the measured 0.05.
    Execute("host_timescale 0; host_framerate 0.5\n");
    Host_FrameBody(0.05);
    EXPECT_DOUBLE_EQ(host_frametime, 0.5);
}

TEST(Frame, WaitHoldsTheBufferUntilTheNextTick) {
    Host host;
    // Without a cap even frames of a millisecond run, and isolation lets them pass without a tick.
    Execute("host_maxfps 0\n");
    testing::internal::CaptureStdout();
    Cbuf_AddText("echo 1;wait;echo 2\n");
    Host_FrameBody(0.001);
    Host_FrameBody(0.001);  // no tick has run yet
    Host_FrameBody(0.02);   // still held while the buffer runs; the tick after it ends the wait
    // The capture is split here to show which frame printed the second echo.
    const std::string held = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    Host_FrameBody(0.001);
    EXPECT_EQ(held, "1 \n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "2 \n");
}

TEST(Frame, AHostErrorEndsOnlyTheFrame) {
    Host host;
    core_hooks.UpdateScreen = [] {
        // Fails on the first update alone, so the next frame can show that the host recovered. The
        // failed frame is not counted in host_framecount.
        if (++screen_updates == 1) Host_Error("boom %d", 7);
    };
    const int frames = host_framecount;
    testing::internal::CaptureStdout();
    Host_FrameBody(0.1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Host_Error: boom 7\n");
    EXPECT_EQ(host_framecount, frames);
    Host_FrameBody(0.1);
    EXPECT_EQ(screen_updates, 2);
    EXPECT_EQ(host_framecount, frames + 1);
}

TEST(Frame, AHostErrorOnADedicatedServerIsFatal) {
    Host host;
    host_dedicated = true;
    // On a dedicated server both ways of ending a game become a SysError, which leaves
    // Host_FrameBody and must be caught here.
    core_hooks.UpdateScreen = [] { Host_EndGame("over"); };
    try {
        Host_FrameBody(0.1);
        FAIL() << "no fatal error";
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "Host_EndGame: over\n");
    }
    core_hooks.UpdateScreen = [] { Host_Error("boom"); };
    try {
        Host_FrameBody(0.1);
        FAIL() << "no fatal error";
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "Host_Error: boom\n");
    }
}

// A remote console's redirect that an error cut short must not keep taking the prints.
TEST(Frame, AHostErrorEndsARedirectLeftOpen) {
    Host host;
    static std::string redirected;
    core_hooks.UpdateScreen = [] {
        // The text held by the redirect is dropped, not delivered, when the error ends it: the
        // callback's string stays empty, while "after" prints normally.
        Con_BeginRedirect([](const char* text) { redirected += text; });
        Con_Printf("inside\n");
        Host_Error("cut short");
    };
    testing::internal::CaptureStdout();
    Host_FrameBody(0.1);
    Con_Printf("after\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "inside\nHost_Error: cut short\nafter\n");
    EXPECT_EQ(redirected, "");
}

// The print of the error draws a frame before the client has signed on, and that draw fails again.
TEST(Frame, AHostErrorWhileOneIsHandledIsFatal) {
    Host host;
    Con_Init();
    // Fails on every update, so drawing the first error's message raises a second one while the
    // first is still being handled.
    core_hooks.UpdateScreen = [] { Host_Error("drawing failed"); };
    testing::internal::CaptureStdout();
    try {
        Host_FrameBody(0.1);
        FAIL() << "no fatal error";
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "Host_Error: recursively entered");
    }
    // Ends the capture left open by the throw; the next test could not start one otherwise.
    testing::internal::GetCapturedStdout();
}

TEST(Frame, WithoutAGameKeysGoToTheConsoleUntilOneIsBack) {
    Host host;
    host_dedicated = false;
    static bool connected = false;
    client_hooks.Connected = [] { return connected; };
    Host_FrameBody(0.1);
    EXPECT_EQ(key_dest, KEYDEST_CONSOLE);
    connected = true;
    Host_FrameBody(0.1);
    EXPECT_EQ(key_dest, KEYDEST_GAME);
    Host_FrameBody(0.1);
    EXPECT_EQ(key_dest, KEYDEST_GAME);

    // The frame gives the keys back to the game if it took them itself and nobody has moved them
    // since. Here it sees the menu in between, so the console chosen afterwards counts as the
    // player's and stays open when the game returns.
    connected = false;
    Host_FrameBody(0.1);
    key_dest = KEYDEST_MENU;  // the player opened a menu meanwhile
    Host_FrameBody(0.1);
    key_dest = KEYDEST_CONSOLE;
    connected = true;
    Host_FrameBody(0.1);
    EXPECT_EQ(key_dest, KEYDEST_CONSOLE);
}

// A map start hands the keys and the mouse to the game itself; the frame only lets go of the console.
TEST(Frame, AGameThatTookTheKeysKeepsTheMouseItCaptured) {
    Host host;
    host_dedicated = false;
    static bool connected = false;
    static int captures = 0;
    client_hooks.Connected = [] { return connected; };
    client_hooks.ActivateMouse = [] { ++captures; };
    Host_FrameBody(0.1);
    ASSERT_EQ(key_dest, KEYDEST_CONSOLE);
    // Stands for the map start, which moves the keys before the frame notices the connection. The
    // frame then has nothing to hand over, and the capture count stays at 0.
    key_dest = KEYDEST_GAME;
    connected = true;
    Host_FrameBody(0.1);
    EXPECT_EQ(key_dest, KEYDEST_GAME);
    EXPECT_EQ(captures, 0);
    key_dest = KEYDEST_CONSOLE;  // the player opens the console during the game: it stays open
    Host_FrameBody(0.1);
    EXPECT_EQ(key_dest, KEYDEST_CONSOLE);
    EXPECT_EQ(captures, 0);
}

// A machine switched in without a scope that ends with the error must not stay active into the next frame.
TEST(Frame, AnErrorLeavesNoScriptMachineActive) {
    const struct {
        void (*fail)();
        const char* name;
    } cases[] = {
        {[] { Host_Error("in a script"); }, "Host_Error"},
        {[] { Host_EndGame("in a script"); }, "Host_EndGame"},
    };
    Host host;
    for (const auto& c : cases) {
        static kcvm_t machine = {};
        static void (*fail)() = nullptr;
        // Assigned in each round, because the static initialiser above runs just once.
        fail = c.fail;
        core_hooks.UpdateScreen = [] {
            PR_SwitchKCVM(&machine);
            fail();
        };
        testing::internal::CaptureStdout();
        Host_FrameBody(0.1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(pr_current_vm, nullptr) << c.name;
        // Keeps a failed check in one round from spoiling the next.
        PR_SwitchKCVM(nullptr);
    }
}

TEST(Frame, AnEdictLimitSetDuringAGameWaitsForTheNextMap) {
    Host host;
    static bool connected = false;
    client_hooks.Connected = [] { return connected; };
    testing::internal::CaptureStdout();
    Execute("max_edicts 4000\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    connected = true;
    testing::internal::CaptureStdout();
    // The value changes at once even during a game; the notice tells that the running map keeps
    // its limit.
    Execute("max_edicts 2000\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Changes to max_edicts will not take effect until the next time a map is loaded.\n");
    EXPECT_EQ(max_edicts.value, 2000.0f);
}

// Without it the player's own sounds would be placed like anyone's and could be stolen by other entities.
TEST(Frame, TheSoundSystemFollowsTheClientsViewEntity) {
    Host host;
    // Each value differs from the one before, so one left from an earlier frame would show, and 0
    // must be passed on like the others.
    for (const int entity : {5, 1, 0}) {
        cl.viewentity = entity;
        Host_FrameBody(0.1);
        EXPECT_EQ(sound_viewentity, entity);
    }
}

TEST(Frame, ServerProfileReportsOnceEveryThousandFrames) {
    Host host;
    Execute("serverprofile 1\n");
    testing::internal::CaptureStdout();
    // Frames of 0.02 seconds are long enough for the default cap, so none is skipped and the
    // thousandth call is the one that reports.
    for (int i = 0; i < 999; ++i) Host_Frame(0.02);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    Host_Frame(0.02);
    const std::string report = testing::internal::GetCapturedStdout();
    // Finding the text at position 0 makes this a test of how the report begins; the timings after
    // it vary.
    EXPECT_EQ(report.rfind("serverprofile:  0 clients ", 0), 0u) << report;
    Execute("serverprofile 0\n");
}
