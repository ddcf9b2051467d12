// A world to render in tests: the real renderer under the Vulkan harness, the texture manager, the model loaders
// with their texture hooks, R_Init, and a map loaded as the client would load it, with R_NewMap run. Frames are
// rendered from a chosen camera and read back through a screenshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mathlib.h"
#include "kit/map_builder.h"
#include "kit/pack.h"
#include "render/vulkan_harness.h"
#include "support/core_fixture.h"

struct shot_t {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Red, green and blue of a pixel.
    std::array<int, 3> At(unsigned x, unsigned y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

struct WorldScene {
    // Brings the renderer up at `width` x `height` over a game directory that already holds its files in
    // `harness.scratch` ux1/.
    // `extra` goes into pak1.pak, searched before the sample's pak0.pak.
    explicit WorldScene(int width = 320, int height = 240, const std::vector<kit::PackEntry>& extra = {});
    ~WorldScene();

    // Loads maps/<name>.bsp and its submodels into the client's precache list and runs R_NewMap.
    void LoadMap(const std::string& name);
    // The camera for the next frames; the field of view is 90 x 73.74 (4:3).
    void Look(const vec3_t& origin, const vec3_t& angles);
    // Renders one frame and returns what it showed.
    shot_t Shot();
    // Runs console text and returns what it printed.
    std::string Run(const char* text) { return core.Run(text); }
    // Everything the validation layer reported, after the world renderer and the video shut down.
    std::string Stop();

    VulkanHarness harness;
    CoreFixture core;
};

// Copies the sample game's data into the scratch directory of the harness.
void CopySampleGame(VulkanHarness& harness);

// A closed room from (-128, -128, 0) to (128, 128, 128) as maps/box.bsp, every face of palette index 1, lit only by
// an ambient 128 in style 0, with a palette in which index 1 is (200, 100, 50). `sky` gives every face the sky
// texture instead; `lit` false leaves the map without light data; `lights` adds point lights.
std::vector<kit::PackEntry> BoxRoom(bool sky = false, bool lit = true, const kit::EntityKeys& worldkeys = {},
                                    const std::vector<kit::Light>& lights = {});
// A skybox "flat" of six faces in one colour each, given in the order rt, bk, lf, ft, up, dn.
std::vector<kit::PackEntry> FlatSkybox(const std::array<std::array<uint8_t, 3>, 6>& colours);
