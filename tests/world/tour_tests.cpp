#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
    for (const char* settings :
         {"r_gpulightmapupdate 1; r_waterwarpcompute 1", "r_gpulightmapupdate 0; r_waterwarpcompute 0"}) {
        scene.Run(settings);
        for (const viewpoint_t& v : tour) {
            scene.Look(v.origin, v.angles);
            scene.Shot();
            const shot_t shot = scene.Shot();
            EXPECT_EQ(shot.width, 640u) << v.name;
            Keep(scene, std::string(v.name) + (settings[20] == '1' ? "_gpu" : "_cpu"));
        }
    }
    scene.LoadMap("start");
    scene.Look(tour[0].origin, tour[0].angles);
    scene.Shot();
    EXPECT_EQ(scene.Stop(), "");
}
