/*
 * Starts the sample game on the harness's display, takes three screenshots by key press and
 * compares them region by region. Each shot after the first switches off one more thing, first the
 * view model and then the entities, so a model shows up as the difference between two neighbouring
 * shots. The settings stay in force in the running game, so the keys must be pressed in that
 * order. The pictures are read only after the program has exited.
 */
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

// Found from the test's own executable, so the test can be started from any working directory.
std::filesystem::path SampleGame() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sample";
}

// The pixels are stored row by row from the top, four bytes each, so rgba holds width * height * 4
// bytes.
struct picture_t {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// The decoder's error code is not passed on. A file that cannot be read leaves the width at 0,
// which is how a caller can tell.
picture_t Read(const std::filesystem::path& path) {
    picture_t p;
    lodepng::decode(p.rgba, p.width, p.height, path.string());
    return p;
}

// Pixels that differ between two pictures inside x0..x1, y0..y1.
int Changed(const picture_t& a, const picture_t& b, unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
    // The right and bottom bounds are exclusive. Both pictures must have the same size and contain
    // the whole region, because nothing here checks the index.
    int n = 0;
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x) {
            // At width 320 the pixel x = 190, y = 160 starts at byte (160 * 320 + 190) * 4 =
            // 205560.
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            // The comparison yields 0 or 1, so a pixel counts once however many of its channels
            // differ. Alpha is ignored.
            n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
        }
    return n;
}

// A failed assertion returns from this helper only. The test itself goes on and then fails at its
// next wait or check.
void Press(const char* key) {
    const std::string command = std::string("xdotool mousemove 640 512 key ") + key;
    ASSERT_EQ(std::system(command.c_str()), 0);
}

}  // namespace

TEST(EntityView, TheStartMapShowsItsModelsAndTheViewModel) {
    VulkanHarness harness;
    const std::filesystem::path game = harness.scratch.path / "game";
    std::filesystem::copy(SampleGame(), game, std::filesystem::copy_options::recursive);
    harness.scratch.Write(
        "lsan.supp", "leak:libvulkan_lvp.so\nleak:libVkLayer_khronos_validation.so\nleak:libdbus-1.so\nleak:libLLVM\n");
    // The inner quotes keep each pair of commands together as one argument of bind. Without them
    // the semicolon would end the bind and screenshot would run at startup.
    runninghalvern_t run =
        StartHalvern(game, {"-width", "320",     "-height",
                            "240",    "-window", "-nosound",
                            "+bind",  "F12",     "screenshot",
                            "+bind",  "F10",     "\"r_drawviewmodel 0; screenshot\"",
                            "+bind",  "F9",      "\"r_drawentities 0; screenshot\"",
                            "+bind",  "F11",     "quit",
                            "+map",   "start"},
                     {"LD_PRELOAD=libvulkan_lvp.so libdbus-1.so.3", "ASAN_OPTIONS=verify_asan_link_order=0",
                      "LSAN_OPTIONS=suppressions=" + (harness.scratch.path / "lsan.supp").string()});
    ASSERT_TRUE(WaitForOutput(run, "entered the game\n", 90)) << run.text;
    // The console still covers part of the view during the first frames of a level, so the shots
    // wait until it has slid away.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const struct {
        const char* key;
        const char* written;
    } shots[] = {
        {"F12", "Wrote halvern0000.png\n"}, {"F10", "Wrote halvern0001.png\n"}, {"F9", "Wrote halvern0002.png\n"}};
    // Waiting for each file's message before the next key keeps a later setting out of an earlier
    // picture. The numbers count up from 0000 because the copied game directory is fresh.
    for (const auto& shot : shots) {
        Press(shot.key);
        ASSERT_TRUE(WaitForOutput(run, shot.written, 60)) << run.text;
    }
    Press("F11");
    EXPECT_EQ(WaitForExit(run), 0) << run.text;

    const picture_t all = Read(game / "ux1/halvern0000.png");
    const picture_t noviewmodel = Read(game / "ux1/halvern0001.png");
    const picture_t noentities = Read(game / "ux1/halvern0002.png");
    // The regions below are given in pixels of a 320 x 240 picture, so any other size, or a
    // picture that failed to load, has to stop the test here.
    ASSERT_EQ(all.width, 320u);
    // The game runs on between the shots (light styles pulse, the view bobs), so only the regions of the models
    // are compared: the pulse rifle in the lower right, then the health box ahead on the floor and the torch on the
    // doorway.
    EXPECT_GT(Changed(all, noviewmodel, 190, 160, 270, 220), 500);
    // The comparison starts from the shot without the view model, so the rifle's absence cannot
    // count as a change. The region holds 35 * 25 = 875 pixels, of which more than 100 must
    // differ.
    EXPECT_GT(Changed(noviewmodel, noentities, 195, 140, 230, 165), 100);
    EXPECT_GT(Changed(noviewmodel, noentities, 172, 78, 182, 108), 20);
    EXPECT_EQ(harness.Stop(), "");
}
