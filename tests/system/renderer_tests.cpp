/*
 * Runs the real program on a private display with the software Vulkan driver and checks what it
 * prints and the screenshot it writes. Each test builds a game copy, starts it with a console
 * script, and follows the captured output, either to the program's exit or up to a marker that the
 * script echoes. The harness is stopped last, once the program has ended, and must return empty
 * text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lodepng.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "halvern_process.h"
#include "render/vulkan_harness.h"

using testing::HasSubstr;

namespace {

std::filesystem::path SampleGame() {
    // Goes by the test binary's own location, not the working directory: /b/tests/t gives
    // /b/sample.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sample";
}

// A copy of the sample game with a private X server, the software driver and the validation layer.
struct RendererGame {
    RendererGame() {
        std::filesystem::copy(SampleGame(), game, std::filesystem::copy_options::recursive);
        // Leak suppressions match module names, so they only work for libraries still loaded when
        // the leak check runs; RunScript preloads for that reason.
        harness.scratch.Write("lsan.supp",
                              "leak:libvulkan_lvp.so\nleak:libVkLayer_khronos_validation.so\n"
                              "leak:libdbus-1.so\nleak:libLLVM\n");
    }

    // A 640 x 480 window that runs the script and quits, or stays when `stay` is set.
    runninghalvern_t RunScript(const std::string& script, bool stay = false) {
        // The script must end in a newline, or "quit" would join its last command.
        harness.scratch.Write("game/ux1/renderer.cfg", "vid_unlock\n" + script + (stay ? "" : "quit\n"));
        // The address sanitizer refuses to start when other libraries are preloaded ahead of its
        // runtime, so its link order check is turned off.
        return StartHalvern(game, {"-width", "640", "-window", "+exec", "renderer.cfg"},
                            {"LD_PRELOAD=libvulkan_lvp.so libdbus-1.so.3 " +
                                 (SampleGame().parent_path() / "tests/halvern_layer_pin.so").string(),
                             "ASAN_OPTIONS=verify_asan_link_order=0",
                             "LSAN_OPTIONS=suppressions=" + (harness.scratch.path / "lsan.supp").string()});
    }

    // Must stay declared before `game`, whose initializer reads the harness's scratch path.
    VulkanHarness harness;
    std::filesystem::path game = harness.scratch.path / "game";
};

// The `vkmemstats` report that follows the echoed marker, without the line of the dynamic buffers.
std::string MemoryStatsAfter(const std::string& text, const std::string& marker) {
    // The program's echo leaves a space before the newline. A failed search returns text naming
    // the marker, so two failures under different markers never compare equal.
    const size_t at = text.find(marker + " \n");
    if (at == std::string::npos) return "no " + marker;
    const size_t begin = text.find("Vulkan allocations:\n", at);
    // The search for the total starts from "Host ", so the report runs past any earlier total. If
    // either text is missing, npos carries through to the check below.
    const size_t end = text.find(" MiB total\n", text.find("Host ", begin));
    if (begin == std::string::npos || end == std::string::npos) return "no report after " + marker;
    std::string report = text.substr(begin, end - begin);
    const size_t dynbuf = report.find(" DynBuf:");
    report.erase(dynbuf, report.find('\n', dynbuf) - dynbuf);
    return report;
}

// Types a line into the window under the pointer, as a player would.
void Type(const std::string& text) {
    // The text sits inside single quotes for the shell, so it must not contain one. DISPLAY comes
    // from this process's environment.
    const std::string command =
        "xdotool mousemove 640 512 && xdotool type --delay 20 '" + text + "' && xdotool key Return";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace

TEST(Renderer, StartUpNamesTheDeviceChoicesAndRestartsKeepTheMemoryCounts) {
    RendererGame renderer;
    // The last two restarts switch vsync on and back off, so both later reports are taken under
    // the same settings and differ if a restart leaves allocations behind.
    runninghalvern_t run = renderer.RunScript(
        "vkmemstats\n"
        "vid_fsaa 8; vid_fsaamode 1; r_scale 4; vid_restart\n"
        "echo restarted once; vkmemstats\n"
        "vid_vsync 1; vid_restart; vid_vsync 0; vid_restart\n"
        "echo restarted thrice; vkmemstats\n");
    ASSERT_EQ(WaitForExit(run, 120), 0) << run.text;
    // Order is not checked: "AA disabled" belongs to the first start, while "4 AA Samples" follows
    // the restart, where 8 were requested.
    for (const char* line :
         {"Vendor: Unknown (0x10005)\n", "Using subgroup operations\n", "Using A2B10G10R10 color buffer format\n",
          "Using D32_S8 depth buffer format\n", "Using IMMEDIATE present mode\n", "AA disabled\n", " DynBuf: 5\n",
          "4 AA Samples\n", "Supersampling enabled\n", "Texture lod bias: -4.000000\n"})
        EXPECT_THAT(run.text, HasSubstr(line));
    const std::string once = MemoryStatsAfter(run.text, "restarted once");
    // Makes sure a real report was found, not one of the failure texts.
    EXPECT_THAT(once, HasSubstr(" Tex:"));
    EXPECT_EQ(MemoryStatsAfter(run.text, "restarted thrice"), once);
    EXPECT_EQ(renderer.harness.Stop(), "");
}

TEST(Renderer, AnUnansweredModeTestBringsTheOldModeBackAfterFiveSeconds) {
    RendererGame renderer;
    runninghalvern_t run = renderer.RunScript(
        "echo testing\n"
        "vid_width 800; vid_height 600; vid_test\n"
        "echo answered; vid_describecurrentmode\n");
    ASSERT_TRUE(WaitForOutput(run, "testing \n", 60)) << run.text;
    // The clock starts when the marker is read, slightly after it was printed, so the bound below
    // is 4.5 seconds rather than five.
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForOutput(run, "answered \n", 60)) << run.text;
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_GE(waited, 4.5);
    // The mode must directly follow the marker: 640x480 again, not the tested 800x600.
    EXPECT_TRUE(WaitForOutput(run, "answered \n640x480x24 60Hz windowed\n", 10)) << run.text;
    EXPECT_EQ(WaitForExit(run), 0) << run.text;
    EXPECT_EQ(renderer.harness.Stop(), "");
}

TEST(Renderer, AWindowResizedToALargerSizeDrawsAndShootsAtThatSize) {
    RendererGame renderer;
    runninghalvern_t run = renderer.RunScript("echo ready\n", true);
    // Waiting for the marker ensures the program is up before xdotool searches for its window.
    ASSERT_TRUE(WaitForOutput(run, "ready \n", 60)) << run.text;
    ASSERT_EQ(std::system("xdotool search --name Halvern windowsize 1200 900"), 0);
    Type("screenshot");
    ASSERT_TRUE(WaitForOutput(run, "Wrote halvern0000.png\n")) << run.text;
    Type("quit");
    EXPECT_EQ(WaitForExit(run), 0) << run.text;
    std::vector<unsigned char> rgba;
    unsigned width = 0, height = 0;
    // A return of 0 means the PNG decoded; the size comes from the image itself, not from what the
    // program reports.
    ASSERT_EQ(lodepng::decode(rgba, width, height, (renderer.game / "ux1/halvern0000.png").string()), 0u);
    EXPECT_EQ(width, 1200u);
    EXPECT_EQ(height, 900u);
    EXPECT_EQ(renderer.harness.Stop(), "");
}
