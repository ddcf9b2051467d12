/*
 * Renders one frame of the sample game's start map from a fixed camera, checks its width and an
 * empty shutdown report, and copies the picture out when WORLD_SHOT names a target.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "world_scene.h"

TEST(RenderView, TheSampleMapIsDrawnFromThePlayerStart) {
    WorldScene scene;
    scene.LoadMap("start");
    scene.Look({{288, -224, 46}}, {{0, 0, 0}});
    const shot_t shot = scene.Shot();
    ASSERT_EQ(shot.width, 320u);
    if (const char* keep = std::getenv("WORLD_SHOT")) {
        std::filesystem::copy_file(scene.harness.scratch.path / "ux1" / "halvern0000.png", keep,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(scene.Stop(), "");
}
