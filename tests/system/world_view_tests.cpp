#include <gtest/gtest.h>
#include <lodepng.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "halvern_process.h"
#include "render/vulkan_harness.h"

namespace {

std::filesystem::path SampleGame() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sample";
}

// The library that keeps the validation layer loaded, so that its own leaks stay suppressed by name.
std::string LayerPin() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "halvern_layer_pin.so").string();
}

}  // namespace

TEST(WorldView, TheClientShowsTheStartMapWithoutAValidationMessage) {
    VulkanHarness harness;
    const std::filesystem::path game = harness.scratch.path / "game";
    std::filesystem::copy(SampleGame(), game, std::filesystem::copy_options::recursive);
    harness.scratch.Write(
        "lsan.supp", "leak:libvulkan_lvp.so\nleak:libVkLayer_khronos_validation.so\nleak:libdbus-1.so\nleak:libLLVM\n");
    runninghalvern_t run = StartHalvern(
        game,
        {"-width", "320", "-height", "240", "-window", "-nosound", "+bind", "F12", "screenshot", "+bind", "F11", "quit",
         "+map", "start"},
        {"LD_PRELOAD=libvulkan_lvp.so libdbus-1.so.3 " + LayerPin(), "ASAN_OPTIONS=verify_asan_link_order=0",
         "LSAN_OPTIONS=suppressions=" + (harness.scratch.path / "lsan.supp").string()});
    ASSERT_TRUE(WaitForOutput(run, "entered the game\n", 90)) << run.text;
    // The last signon stage and the console's slide up take a few frames more.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_EQ(std::system("xdotool mousemove 640 512 key F12"), 0);
    ASSERT_TRUE(WaitForOutput(run, "Wrote halvern0000.png\n", 60)) << run.text;
    // Away from the console quit would ask first; at the console it quits at once.
    ASSERT_EQ(std::system("xdotool mousemove 640 512 key F11"), 0);
    EXPECT_EQ(WaitForExit(run), 0) << run.text;

    std::vector<unsigned char> rgba;
    unsigned width = 0, height = 0;
    ASSERT_EQ(lodepng::decode(rgba, width, height, (game / "ux1/halvern0000.png").string()), 0u);
    ASSERT_EQ(width, 320u);
    // From the player's start the hall's far wall fills the middle of the view: lit stone, not the console's dark
    // background or a cleared scene.
    const unsigned char* middle = &rgba[(100 * width + 160) * 4];
    EXPECT_GT(middle[0] + middle[1] + middle[2], 3 * 100);
    // The floor below it is the lit sand-coloured tile, redder than it is blue.
    const unsigned char* floor = &rgba[(180 * width + 100) * 4];
    EXPECT_GT(floor[0], floor[2] + 40);
    EXPECT_EQ(harness.Stop(), "");
}
