#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "effects/classic_particles.h"
#include "scene/client_state.h"
#include "world_scene.h"

namespace {

struct viewpoint_t {
    const char* name;
    vec3_t origin;
    vec3_t angles;
};

const viewpoint_t tour[] = {
    {"hall", {{288, -224, 46}}, {{0, 0, 0}}},       {"courtyard_sky", {{928, -224, 46}}, {{-50, 30, 0}}},
    {"pool", {{720, -224, 60}}, {{35, 0, 0}}},      {"underwater", {{896, -224, -60}}, {{0, 0, 0}}},
    {"cellar", {{160, -600, -30}}, {{10, -40, 0}}},
};

// With WORLD_SHOT_DIR set, every shot of the tour is kept there for a person to look at.
void Keep(WorldScene& scene, const std::string& name) {
    const char* dir = std::getenv("WORLD_SHOT_DIR");
    if (!dir) return;
    std::filesystem::copy_file(scene.harness.scratch.path / "ux1" / "halvern0000.png",
                               std::filesystem::path(dir) / (name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

TEST(Tour, TheSampleMapGivesNoValidationMessageOnEveryPath) {
    WorldScene scene(640, 480);
    scene.LoadMap("start");
    const struct {
        const char* settings;
        const char* suffix;
    } passes[] = {
        {"r_gpulightmapupdate 1; r_waterwarpcompute 1; r_showtris 0\n", "gpu"},
        {"r_gpulightmapupdate 0; r_waterwarpcompute 0\n", "cpu"},
        {"r_gpulightmapupdate 1; r_showtris 1; r_showbboxes 1\n", "tris"},
        {"r_gpulightmapupdate 0; r_waterwarpcompute 1; r_showtris 2\n", "tris_depth"},
    };
    for (const auto& pass : passes) {
        scene.Run(pass.settings);
        for (const viewpoint_t& v : tour) {
            scene.Look(v.origin, v.angles);
            scene.Shot();
            EXPECT_EQ(scene.Shot().width, 640u) << v.name;
            Keep(scene, std::string(v.name) + "_" + pass.suffix);
        }
    }
    // The wireframe overlay redraws the particles through its own pipeline as well.
    for (const char* mode : {"r_showtris 1\n", "r_showtris 2\n"}) {
        scene.Run(mode);
        scene.Look(tour[0].origin, tour[0].angles);
        R_ParticleExplosion({{352, -224, 46}});
        EXPECT_EQ(scene.Shot().width, 640u) << mode;
        Keep(scene, std::string("particles_") + mode[11]);
    }
    scene.Run("r_showtris 0; r_showbboxes 0\n");
    // While paused the warp targets keep their last image and stay flagged.
    cl.paused = 1;
    scene.Look(tour[2].origin, tour[2].angles);
    scene.Shot();
    cl.paused = 0;
    scene.Shot();
    // A map change away and back: every per-map buffer and texture is rebuilt twice.
    scene.LoadMap("level1_1");
    scene.Look({{160, -160, 46}}, {{0, 0, 0}});
    EXPECT_EQ(scene.Shot().width, 640u) << "level1_1";
    scene.LoadMap("start");
    scene.Look(tour[0].origin, tour[0].angles);
    scene.Shot();
    EXPECT_EQ(scene.Stop(), "");
}
