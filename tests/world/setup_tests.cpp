/*
 * Drives the world renderer's settings through console commands in a live scene and compares the
 * printed text and the global state that results. Settings persist between commands, so the order
 * of the commands within a test matters. Each test ends with Stop, whose text has to be empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "models/model.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "world/setup.h"
#include "world_scene.h"

TEST(Setup, LiquidAlphasFollowTheCvarsAndTheWorldKeysWithWarningsForUnvisedMaps) {
    WorldScene scene(320, 240, BoxRoom(false, true, {{"_wateralpha", "0.4"}}));
    scene.LoadMap("box");
    // A map without a liquid counts as vised for it, so the alphas are the cvars' (0 for lava), and the world's key
    // overrides the water alpha.
    EXPECT_FLOAT_EQ(r_liquid_alphas.water, 0.4f);
    EXPECT_FLOAT_EQ(r_liquid_alphas.lava, 0);
    // As if the map's visibility had been made with opaque liquids.
    cl.worldmodel->transparentliquids = 0;
    // With transparentliquids at 0, a warning is expected for the values strictly between 0 and 1:
    // 0.5, 0.3 and 0.6 print one, 0 and 1 print nothing.
    const struct {
        const char* command;
        const char* printed;
        // A pointer to member lets one loop check a different alpha in each case.
        float liquidalphas_t::*alpha;
        float value;
    } cases[] = {
        {"r_lavaalpha 0.5\n", "\x02Warning: Map does not appear to be lava-vised\n", &liquidalphas_t::lava, 0.5f},
        {"r_lavaalpha 0\n", "", &liquidalphas_t::lava, 0},
        {"r_telealpha 1\n", "", &liquidalphas_t::tele, 1},
        {"r_slimealpha 0.3\n", "\x02Warning: Map does not appear to be slime-vised\n", &liquidalphas_t::slime, 0.3f},
        {"r_wateralpha 0.6\n", "\x02Warning: Map does not appear to be water-vised\n", &liquidalphas_t::water, 0.6f},
        {"r_wateralpha 1\n", "", &liquidalphas_t::fallback, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scene.Run(c.command), c.printed) << c.command;
        EXPECT_FLOAT_EQ(r_liquid_alphas.*c.alpha, c.value) << c.command;
    }
    EXPECT_EQ(scene.Stop(), "");
}

TEST(Setup, TheClearColourIsBlackWhileFastClearIsOn) {
    WorldScene scene;
    EXPECT_EQ(scene.Run("r_clearcolor 5\n"), "\x02Warning: Black clear color forced by r_fastclear\n");
    EXPECT_EQ(vulkan_globals.color_clear_value, (std::array<float, 4>{0, 0, 0, 0}));
    // Turning fast clear off is enough to bring in the colour chosen earlier; r_clearcolor is not
    // set again.
    scene.Run("r_fastclear 0\n");
    // Index 5 of the sample palette, each channel / 255.
    EXPECT_NE(vulkan_globals.color_clear_value[0] + vulkan_globals.color_clear_value[1], 0.0f);
    EXPECT_FLOAT_EQ(vulkan_globals.color_clear_value[3], 0);
    EXPECT_EQ(scene.Stop(), "");
}

TEST(Setup, SpeedsAndPositionLinesAndTheMemoryReport) {
    WorldScene scene(320, 240, BoxRoom());
    scene.LoadMap("box");
    // The position line takes these values, not the camera given to Look, and cuts them toward
    // zero: -2.5 prints as -2 and 30.9 as 30.
    cl.entities[0].origin = {{1.5f, -2.5f, 30.9f}};
    cl.viewangles = {{10.9f, -20.2f, 0}};
    scene.Look({{0, 0, 64}}, {{0, 0, 0}});
    // The exact match also shows that this first frame prints no speeds line although r_speeds is
    // already 2, so that line is looked for in the next run.
    EXPECT_EQ(scene.Run("r_speeds 2; r_pos 1; screenshot\n"),
              "x 1 y -2 z 30 (pitch 10 yaw -20 roll 0)\nWrote halvern0000.png\n");
    const std::string two = scene.Run("r_pos 0; screenshot\n");
    // The time before " ms" varies from run to run, so only the fixed rest is searched for; the 6
    // polygons are the room's six faces.
    EXPECT_NE(two.find(" ms     6/   6 wpoly    0/   0 epoly   0 lmap    0/   0 sky\n"), std::string::npos) << two;
    const std::string three = scene.Run("r_speeds 3; screenshot\n");
    EXPECT_NE(three.find(" ms     6 wpoly    0 epoly   0 lmap\n"), std::string::npos) << three;
    scene.Run("r_speeds 0\n");
    const std::string stats = scene.Run("vkmemstats\n");
    EXPECT_EQ(stats.rfind("Vulkan allocations:\n Tex:    ", 0), 0u) << stats;
    EXPECT_NE(stats.find(" BModel: 1\n"), std::string::npos) << stats;
    EXPECT_EQ(scene.Stop(), "");
}

TEST(Setup, TimeRefreshNeedsAGameAndTurnsTheViewOnceRound) {
    WorldScene scene(320, 240, BoxRoom());
    EXPECT_EQ(scene.Run("timerefresh\n"), "Not connected to a server\n");
    scene.LoadMap("box");
    // LoadMap leaves signon at 4, so it is lowered to 3 here to show that a loaded map alone is
    // not enough.
    cls.signon = 3;
    EXPECT_EQ(scene.Run("timerefresh\n"), "Not connected to a server\n");
    cls.signon = 4;
    scene.Look({{0, 0, 64}}, {{0, 0, 0}});
    const std::string timed = scene.Run("timerefresh\n");
    EXPECT_NE(timed.find(" seconds ("), std::string::npos) << timed;
    EXPECT_NE(timed.find(" fps)\n"), std::string::npos) << timed;
    EXPECT_EQ(scene.Stop(), "");
}
