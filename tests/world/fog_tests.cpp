/*
 * Checks the fog command, its fades and the colour it gives a rendered wall. The fog state is
 * global and fades follow cl.time, so the tests move that clock by hand between commands.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene/client_state.h"
#include "scene/light_styles.h"
#include "support/core_fixture.h"
#include "world/fog.h"
#include "world_scene.h"

TEST(Fog, TheWallAheadTakesTheFogColourAndTheCommandReportsItsTargets) {
    WorldScene scene(320, 240, BoxRoom());
    scene.LoadMap("box");
    cl.time = 1;
    CL_SetLightStylePattern(&cl_lightstyle[0], "m");
    scene.Look({{0, 0, 64}}, {{0, 0, 0}});
    scene.Run("fog 0.5 1 0 0\n");
    const std::array<int, 3> wall = scene.Shot().At(160, 120);
    // Without fog the wall is 207, 104, 52. Keeping about 0.37 of that and adding 0.63 of pure red
    // gives these values.
    const int want[3] = {237, 38, 19};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(wall[k], want[k], 2) << k;
    // Three numbers set only the colour. Each is cut to 1, and the density stays at 0.5.
    scene.Run("fog 1 2 3\n");
    EXPECT_EQ(scene.Run("fog\n"),
              "usage:\n   fog <density>\n   fog <red> <green> <blue>\n   fog <density> <red> <green> <blue>\n"
              "current values:\n   \"density\" is \"0.500000\"\n   \"red\" is \"1.000000\"\n"
              "   \"green\" is \"1.000000\"\n   \"blue\" is \"1.000000\"\n");
    EXPECT_EQ(scene.Stop(), "");
}

TEST(Fog, AFadeRunsOnClientTimeAndASecondFadeStartsFromTheFadedValue) {
    CoreFixture core;
    Fog_Init();
    cl.time = 10;
    core.Run("fog 0.1 2\n");
    cl.time = 11;
    EXPECT_FLOAT_EQ(Fog_GetDensity(), 0.05f);
    // This fade starts from the 0.05 reached so far, so half a second later the density is 0.05 +
    // 0.5 x 0.25 = 0.175.
    core.Run("fog 0.3 1\n");
    cl.time = 11.5;
    EXPECT_FLOAT_EQ(Fog_GetDensity(), 0.175f);
    cl.time = 12;
    EXPECT_FLOAT_EQ(Fog_GetDensity(), 0.3f);

    const struct {
        const char* command;
        float density, red;
    } cases[] = {
        {"fog -1\n", 0, 0.3f},
        {"fog 0.2 2 -1 0.5\n", 0.2f, 1},
        {"fog 0.4\n", 0.4f, 1},
    };
    for (const auto& c : cases) {
        core.Run(c.command);
        EXPECT_FLOAT_EQ(fog_state.density, c.density) << c.command;
        EXPECT_FLOAT_EQ(fog_state.red, c.red) << c.command;
    }
    // A zero-length fade just below its end gives the targets, not a division by zero.
    Fog_Update(0.6f, 0.3f, 0.3f, 0.3f, 0);
    fog_state.fadedone = static_cast<float>(cl.time) + 0.001f;
    EXPECT_FLOAT_EQ(Fog_GetDensity(), 0.6f);
}
