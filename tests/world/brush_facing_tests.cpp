#include <gtest/gtest.h>

#include "models/model.h"
#include "world/brush_draw.h"

TEST(BrushFacing, FacesAreTestedInTheSpaceOfTheTurnedModel) {
    // A face of the model pointing along +x, 10 units out; the entity at (100, 0, 0).
    bspplane_t plane = {{{1, 0, 0}}, 10, 0, 0, {}};
    surface_t front = {}, back = {};
    front.plane = back.plane = &plane;
    back.flags = SURF_PLANEBACK;
    const struct {
        vec3_t view;
        vec3_t angles;
        bool front, back;
    } cases[] = {
        {{{200, 0, 0}}, {{0, 0, 0}}, true, false},
        {{{0, 0, 0}}, {{0, 0, 0}}, false, true},
        // Turned by 90 degrees of yaw its +x face looks along +y.
        {{{100, 200, 0}}, {{0, 90, 0}}, true, false},
        {{{200, 0, 0}}, {{0, 90, 0}}, false, true},
        {{{50, 10, 0}}, {{0, 90, 0}}, false, false},  // in the face's plane
        {{{110, 50, 0}}, {{0, 0, 0}}, false, false},
        {{{110.02f, 50, 0}}, {{0, 0, 0}}, true, false},
    };
    for (const auto& c : cases) {
        const vec3_t local = R_ModelSpaceViewOrigin(c.view, {{100, 0, 0}}, c.angles);
        EXPECT_EQ(R_SurfaceFacesView(front, local), c.front) << c.view[0] << " " << c.view[1];
        EXPECT_EQ(R_SurfaceFacesView(back, local), c.back) << c.view[0] << " " << c.view[1];
    }
}
