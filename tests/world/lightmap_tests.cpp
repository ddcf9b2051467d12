/*
 * Renders box rooms and compares pixels and light samples with worked values, above all to show
 * that the GPU and CPU lightmap updates agree. Cvars, light styles and dynamic lights are global
 * and last from one case to the next, so each case sets what it needs. After a change the tests of
 * both paths draw two frames and read the second. Each test ends by expecting no message from
 * Stop.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "models/model.h"
#include "scene/client_state.h"
#include "scene/dynamic_lights.h"
#include "scene/light_styles.h"
#include "world/light_sampling.h"
#include "world_scene.h"

namespace {

constexpr int TOLERANCE = 2;

void ExpectColour(const shot_t& shot, unsigned x, unsigned y, std::array<int, 3> want, const std::string& what) {
    const std::array<int, 3> got = shot.At(x, y);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], TOLERANCE) << what << " channel " << k << " at " << x << ", " << y;
}

struct BoxScene : WorldScene {
    BoxScene() : WorldScene(320, 240, BoxRoom()) {
        LoadMap("box");
        cl.time = 1;
        Style("m");
    }
    void Style(const char* pattern) { CL_SetLightStylePattern(&cl_lightstyle[0], pattern); }
    // Two frames: the compute path recomputes the blocks that the previous frame marked.
    shot_t Settled() {
        Shot();
        return Shot();
    }
};

}  // namespace

TEST(Lightmaps, TheWallFollowsTheStyleOnBothPathsAndTheDebugViewsOnlyInSinglePlay) {
    // Style m gives a light texel of 132, which shows the wall at 2 x 132 / 255 of its fullbright
    // colour, so 199 becomes about 207. Style z fills the texel to 255 and doubles the colour to
    // 200 and 100, while red stops at 255.
    const struct {
        const char* settings;
        const char* style;
        int maxclients;
        std::array<int, 3> wall;
    } cases[] = {
        {"", "m", 1, {207, 104, 52}},
        {"", "a", 1, {0, 0, 0}},
        {"", "z", 1, {255, 200, 100}},
        {"r_fullbright 1", "m", 1, {199, 100, 50}},
        {"r_lightmap 1", "m", 1, {131, 131, 131}},
        {"r_fullbright 1", "m", 2, {207, 104, 52}},
        {"r_lightmap 1", "m", 2, {207, 104, 52}},
    };
    BoxScene scene;
    scene.Look({{0, 0, 64}}, {{0, 0, 0}});
    for (const char* path : {"r_gpulightmapupdate 1\n", "r_gpulightmapupdate 0\n"}) {
        scene.Run(path);
        for (const auto& c : cases) {
            // Both views are switched off first, or the setting of the case before would still
            // apply.
            scene.Run("r_fullbright 0; r_lightmap 0\n");
            scene.Run((std::string(c.settings) + "\n").c_str());
            scene.Style(c.style);
            cl.maxclients = c.maxclients;
            ExpectColour(scene.Settled(), 160, 120, c.wall, std::string(path) + c.settings + " " + c.style);
        }
    }
    EXPECT_EQ(scene.Stop(), "");
}

TEST(Lightmaps, ADynamicLightRaisesTheTexelsBelowItAndLeavesNothingWhenItDies) {
    BoxScene scene;
    scene.Run("r_lightmap 1\n");
    // Looking straight down from 50 units: 16 units on the floor are 51 pixels, and screen up is +x.
    scene.Look({{0, 0, 50}}, {{90, 0, 0}});
    dynamiclight_t& light = cl_dlights[0];
    auto burn = [&](bool on) {
        light = {};
        light.origin = {{0, 0, 100}};
        light.radius = 200;
        // Only the time of death tells a burning light from a dead one: 0 is already past, as the
        // clock stands at 1.
        light.dietime = on ? 100.0f : 0.0f;
        light.colour = {{1, 1, 1}};
    };
    // On the screen a lightmap texel v shows as 127 x 2 x v / 255 (grey texture, doubled light).
    auto shown = [](int texel) { return 127 * 2 * texel / 255; };
    // The light hangs 100 above the floor with radius 200, so it adds 100 right below itself, 132
    // + 100 = 232, and 16 less at 16 units to the side, 216. The steps also change path while the
    // light burns and just as it dies, so light left behind by either path would show.
    const struct {
        const char* path;
        bool on;
        int centre, neighbour;
    } steps[] = {
        {"1", false, 132, 132}, {"1", true, 232, 216}, {"1", false, 132, 132}, {"0", true, 232, 216},
        {"0", false, 132, 132}, {"1", true, 232, 216}, {"0", true, 232, 216},  {"0", false, 132, 132},
        {"0", true, 232, 216},  {"1", true, 232, 216}, {"1", false, 132, 132},
    };
    int n = 0;
    for (const auto& s : steps) {
        scene.Run((std::string("r_gpulightmapupdate ") + s.path + "\n").c_str());
        burn(s.on);
        const shot_t shot = scene.Settled();
        const std::string what = "step " + std::to_string(n++);
        ExpectColour(shot, 160, 120, {shown(s.centre), shown(s.centre), shown(s.centre)}, what);
        // Row 69 is 51 pixels above the centre, which is the point 16 units along +x.
        ExpectColour(shot, 160, 69, {shown(s.neighbour), shown(s.neighbour), shown(s.neighbour)}, what);
    }
    EXPECT_EQ(scene.Stop(), "");
}

TEST(Lightmaps, BothPathsGiveTheSameTexelsOnAFaceOfFourStyles) {
    // Three coloured lights of styles 1-3 close to the east wall, beside the ambient light of style 0.
    const std::vector<kit::Light> lights = {{{100, -40, 64}, 150, {1, 0.6, 0.3}, 1, ""},
                                            {{100, 0, 64}, 150, {0.5, 0.7, 1}, 2, ""},
                                            {{100, 40, 64}, 150, {1, 1, 1}, 3, ""}};
    WorldScene scene(320, 240, BoxRoom(false, true, {}, lights));
    scene.LoadMap("box");
    bool fourstyles = false;
    // A style of 255 marks an unused slot, so a face whose fourth slot holds anything else has
    // four styles. Without such a face the comparison below would not test what it is meant to.
    for (int i = 0; i < cl.worldmodel->surfacecount; ++i) fourstyles |= cl.worldmodel->surfacelist[i].styles[3] != 255;
    ASSERT_TRUE(fourstyles);
    scene.Run("r_lightmap 1\n");
    scene.Look({{0, 0, 64}}, {{0, 0, 0}});
    // Steady letters, then ramps caught half-way between two letters, where only the GPU path could blend them.
    const struct {
        double time;
        const char* settings;
        const char* patterns[4];
    } cases[] = {
        {1, "r_lerplightstyles 1", {"m", "c", "q", "k"}},
        {1, "r_lerplightstyles 1", {"m", "z", "z", "z"}},
        {1.05, "r_lerplightstyles 0", {"m", "lmnop", "ghijk", "mmdmf"}},
    };
    // Holds the pixels of the case before. Two paths that both ignored the styles would agree with
    // each other, so each case must also differ from the last.
    std::vector<std::array<int, 3>> previous;
    for (const auto& c : cases) {
        cl.time = c.time;
        scene.Run((std::string(c.settings) + "\n").c_str());
        for (int style = 0; style < 4; ++style) CL_SetLightStylePattern(&cl_lightstyle[style], c.patterns[style]);
        std::vector<std::array<int, 3>> paths[2];
        for (int gpu = 0; gpu < 2; ++gpu) {
            scene.Run(gpu ? "r_gpulightmapupdate 1\n" : "r_gpulightmapupdate 0\n");
            scene.Shot();
            const shot_t shot = scene.Shot();
            for (unsigned y = 40; y < 200; y += 8)
                for (unsigned x = 40; x < 280; x += 8) paths[gpu].push_back(shot.At(x, y));
        }
        // The paths must match exactly here, with no tolerance.
        EXPECT_EQ(paths[0], paths[1]) << c.patterns[1];
        EXPECT_NE(paths[0], previous) << c.patterns[1];
        previous = paths[0];
    }
    EXPECT_EQ(scene.Stop(), "");
}

TEST(Lightmaps, LightBelowAPointIsSampledFromTheFloor) {
    BoxScene scene;
    // The floor's stored light of 128 under style m, value 264, gives 128 x 264 / 256 = 132.
    EXPECT_EQ(R_LightPoint(cl.worldmodel, {{0, 0, 40}}, nullptr), 132);
    EXPECT_FLOAT_EQ(sampledlight[0], 132);
    lightpointcache_t cache = {};
    EXPECT_EQ(R_LightPoint(cl.worldmodel, {{10, 20, 40}}, &cache), 132);
    // A surface number above 0 shows that the lookup was stored in the cache.
    EXPECT_GT(cache.surface, 0);
    scene.Style("z");
    scene.Shot();
    // The cache must not hold on to the old brightness: with style z the nearby point gives 128 x
    // 550 / 256 = 275. Unlike a texel, the sample is not cut at 255.
    EXPECT_EQ(R_LightPoint(cl.worldmodel, {{10.5f, 20, 40}}, &cache), 275);
    EXPECT_EQ(scene.Stop(), "");
}

TEST(Lightmaps, AMapWithoutLightDataIsFullbrightAndLightsAt255) {
    WorldScene scene(320, 240, BoxRoom(false, false));
    scene.LoadMap("box");
    // Even in the lightmap view the unlit wall shows its plain texture colour, the same values
    // that r_fullbright gives.
    scene.Run("r_lightmap 1\n");
    scene.Look({{0, 0, 64}}, {{0, 0, 0}});
    ExpectColour(scene.Shot(), 160, 120, {199, 100, 50}, "unlit map");
    EXPECT_EQ(R_LightPoint(cl.worldmodel, {{0, 0, 40}}, nullptr), 255);
    EXPECT_EQ(scene.Stop(), "");
}
