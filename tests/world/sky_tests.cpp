/*
 * Renders a room whose faces all carry the sky texture and reads the centre pixel to tell which
 * sky was drawn. One scene passes through a loaded skybox, a failed load, the classic layers and
 * fog, each step starting from the state the last one left.
 */
#include <gtest/gtest.h>

#include <string>

#include "world_scene.h"

namespace {

// Joins the room and the skybox into one list, since WorldScene writes a single extra pack. The
// six face colours all differ, so one pixel is enough to identify a face.
std::vector<kit::PackEntry> SkyRoomWithFlatBox() {
    std::vector<kit::PackEntry> entries = BoxRoom(true);
    const std::vector<kit::PackEntry> box =
        FlatSkybox({{{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 0}, {0, 250, 250}, {250, 0, 250}}});
    entries.insert(entries.end(), box.begin(), box.end());
    return entries;
}

}  // namespace

TEST(Sky, EachDirectionShowsItsSkyboxFaceAndAMissingBoxBringsTheLayersBack) {
    WorldScene scene(320, 240, SkyRoomWithFlatBox());
    scene.LoadMap("box");
    EXPECT_EQ(scene.Run("sky flat\n"), "");
    EXPECT_EQ(scene.Run("sky\n"), "\"sky\" is \"flat\"\n");
    const struct {
        vec3_t angles;
        std::array<int, 3> colour;
    } views[] = {
        {{{0, 0, 0}}, {250, 0, 0}},      // rt
        {{{0, 90, 0}}, {0, 250, 0}},     // bk
        {{{0, 180, 0}}, {0, 0, 250}},    // lf
        {{{0, 270, 0}}, {250, 250, 0}},  // ft
        {{{-90, 0, 0}}, {0, 250, 250}},  // up
    };
    for (const auto& v : views) {
        scene.Look({{0, 0, 64}}, v.angles);
        // (160, 120) is the middle of the 320 x 240 picture, where the view direction meets the
        // sky.
        const std::array<int, 3> got = scene.Shot().At(160, 120);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], v.colour[k], 2) << v.angles[0] << " " << v.angles[1];
    }

    const std::string missing = scene.Run("sky nosuch\n");
    EXPECT_EQ(missing.rfind("Couldn't load gfx/env/nosuchrt\n", 0), 0u) << missing;
    // One line for each of the six faces: the load does not give up after the first missing one.
    EXPECT_EQ(std::count(missing.begin(), missing.end(), '\n'), 6);
    // The failed load clears the name instead of keeping "flat".
    EXPECT_EQ(scene.Run("sky\n"), "\"sky\" is \"\"\n");
    scene.Look({{0, 0, 64}}, {{0, 0, 0}});
    // The classic layers of a sky texture of index 1 throughout: the colour of index 1, (200, 100, 50).
    const std::array<int, 3> layers = scene.Shot().At(160, 120);
    const int want[3] = {200, 100, 50};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(layers[k], want[k], 2);
    // With fog and a sky fog of 1 the sky is the fog's colour, unfogged.
    scene.Run("fog 0.5 1 0 0; r_skyfog 1\n");
    const std::array<int, 3> fogged = scene.Shot().At(160, 120);
    const int red[3] = {255, 0, 0};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(fogged[k], red[k], 2);
    EXPECT_EQ(scene.Run("sky a b\n"), "usage: sky <skyname>\n");
    EXPECT_EQ(scene.Stop(), "");
}
