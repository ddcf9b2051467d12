/*
 * Checks that the scalar and the SIMD surface marking select the same world surfaces. The box room
 * goes through the console and the r_speeds count; the sample map goes through Marked, which sets
 * up the view itself and calls one marking directly, so the two lists can be compared surface by
 * surface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "models/model.h"
#include "scene/client_state.h"
#include "world/setup.h"
#include "world/view.h"
#include "world/visible_surfaces.h"
#include "world_scene.h"

namespace {

// The world surfaces that one marking puts on the chains, as surface numbers in ascending order.
std::vector<int> Marked(const vec3_t& origin, const vec3_t& angles, bool simd) {
    model_t* world = cl.worldmodel;
    r_frame.vieworigin = origin;
    AnglesToVectors(angles, r_frame.viewforward, r_frame.viewright, r_frame.viewup);
    r_frame.fovx = 90;
    // The vertical angle for 90 degrees across at 4:3: 2 * atan(0.75) is about 73.74.
    r_frame.fovy = 73.739795f;
    // Takes no arguments, so the origin, axes and angles in r_frame have to be set before it.
    R_SetFrustum();
    const uint8_t* vis = R_ChooseVisibility(world, R_ViewLeaf(origin), origin);
    // A new number for each marking keeps marks left by the previous call from counting as
    // current.
    ++r_frame.visnumber;
    // The chains are emptied first, or surfaces of the previous marking would be collected again.
    // Entries of the texture list can be null.
    for (int i = 0; i < world->texturecount; ++i)
        if (world->texturelist[i]) world->texturelist[i]->chains[0] = nullptr;
    if (simd)
        R_MarkSurfacesSIMD(vis);
    else
        R_MarkSurfaces(vis);
    std::vector<int> marked;
    for (int i = 0; i < world->texturecount; ++i) {
        if (!world->texturelist[i]) continue;
        for (auto* s = static_cast<surface_t*>(world->texturelist[i]->chains[0]); s; s = s->texturechain)
            marked.push_back(static_cast<int>(s - world->surfacelist));
    }
    // The two markings may chain surfaces in a different order; only the set matters.
    std::sort(marked.begin(), marked.end());
    return marked;
}

}  // namespace

TEST(SurfaceMarking, AOneLeafRoomMarksItsSixFacesOnBothMarkings) {
    WorldScene scene(320, 240, BoxRoom());
    scene.LoadMap("box");
    scene.Look({{0, 0, 64}}, {{0, 30, 0}});
    for (const char* simd : {"r_simd 0\n", "r_simd 1\n"}) {
        scene.Run(simd);
        EXPECT_NE(scene.Run("r_speeds 1; screenshot\n").find("   6 wpoly"), std::string::npos) << simd;
    }
    scene.Run("r_speeds 0\n");
    EXPECT_EQ(scene.Stop(), "");
}

TEST(SurfaceMarking, BothMarkingsChooseTheSameSurfacesOfTheSampleMap) {
    WorldScene scene;
    scene.LoadMap("start");
    // The padding bits of the last visibility byte must not count as leaves.
    ASSERT_NE(cl.worldmodel->leafcount % 8, 0);
    const struct {
        vec3_t origin, angles;
    } views[] = {
        {{{288, -224, 46}}, {{0, 0, 0}}},      {{{288, -224, 46}}, {{0, 180, 0}}},
        {{{928, -224, 46}}, {{-50, 30, 0}}},   {{{720, -224, 61}}, {{35, 3, 0}}},
        {{{896, -224, -60}}, {{0, 1, 0}}},     {{{160, -600, -30}}, {{10, -40, 0}}},
        {{{1400, -300, 180}}, {{20, 200, 0}}}, {{{100.5f, -100.5f, 50}}, {{5, -60, 0}}},
    };
    for (const char* novis : {"r_novis 0\n", "r_novis 1\n"}) {
        scene.Run(novis);
        for (const auto& v : views) {
            const std::vector<int> scalar = Marked(v.origin, v.angles, false);
            // Two empty lists would compare equal, so each view has to mark something.
            EXPECT_FALSE(scalar.empty());
            EXPECT_EQ(Marked(v.origin, v.angles, true), scalar) << novis << v.origin[0] << " " << v.origin[1];
        }
    }
    EXPECT_EQ(scene.Stop(), "");
}
