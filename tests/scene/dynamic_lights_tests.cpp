#include <gtest/gtest.h>

#include "scene/client_state.h"
#include "scene/dynamic_lights.h"

namespace {

// Every slot alive until `dietime`, owned by nobody.
void FillAlive(float dietime) {
    for (dynamiclight_t& light : cl_dlights) light = {{}, 100, dietime, 0, 0, 0, {}};
}

}  // namespace

TEST(DynamicLights, AKeyFindsItsOwnSlotAgainAndResetsIt) {
    cl.time = 10;
    dynamiclight_t* first = CL_AllocDynamicLight(5);
    EXPECT_EQ(first, &cl_dlights[0]);
    *first = {{{1, 2, 3}}, 350, 11, 300, 8, 5, {{0.25f, 0.5f, 1}}};
    EXPECT_EQ(CL_AllocDynamicLight(7), &cl_dlights[1]);
    cl_dlights[1].dietime = 11;

    dynamiclight_t* again = CL_AllocDynamicLight(5);
    EXPECT_EQ(again, &cl_dlights[0]);
    EXPECT_EQ(again->origin, vec3_origin);
    EXPECT_EQ(again->radius, 0);
    EXPECT_EQ(again->dietime, 0);
    EXPECT_EQ(again->shrinkrate, 0);
    EXPECT_EQ(again->lightfloor, 0);
    EXPECT_EQ(again->owner, 5);
    EXPECT_EQ(again->colour, (vec3_t{{1, 1, 1}}));
}

TEST(DynamicLights, WithoutAKeyTheFirstDeadSlotIsTakenElseSlotZero) {
    cl.time = 10;
    FillAlive(10);  // dying exactly now is still alive
    cl_dlights[40].dietime = 9.5f;
    cl_dlights[50].dietime = 9.0f;
    EXPECT_EQ(CL_AllocDynamicLight(0), &cl_dlights[40]);

    FillAlive(12);
    EXPECT_EQ(CL_AllocDynamicLight(0), &cl_dlights[0]);
    // A key nobody holds falls back the same way.
    FillAlive(12);
    EXPECT_EQ(CL_AllocDynamicLight(33), &cl_dlights[0]);
    EXPECT_EQ(cl_dlights[0].owner, 33);
}

TEST(DynamicLights, LiveLightsShrinkByTheElapsedClientTime) {
    cl.oldtime = 1.5;
    cl.time = 2.0;
    cl_dlights[0] = {{}, 350, 2.5f, 300, 0, 0, {}};  // loses 0.5 s x 300
    cl_dlights[1] = {{}, 100, 2.5f, 300, 0, 0, {}};  // would go to -50
    cl_dlights[2] = {{}, 350, 1.9f, 300, 0, 0, {}};  // already dead
    cl_dlights[3] = {{}, 350, 2.0f, 100, 0, 0, {}};  // dies exactly now, still shrinks
    cl_dlights[4] = {{}, 0, 2.5f, 300, 0, 0, {}};    // no radius to lose
    CL_DecayDynamicLights();
    EXPECT_FLOAT_EQ(cl_dlights[0].radius, 200);
    EXPECT_FLOAT_EQ(cl_dlights[1].radius, 0);
    EXPECT_FLOAT_EQ(cl_dlights[2].radius, 350);
    EXPECT_FLOAT_EQ(cl_dlights[3].radius, 300);
    EXPECT_FLOAT_EQ(cl_dlights[4].radius, 0);
}

TEST(DynamicLights, ABackwardClockDecaysNothing) {
    cl.oldtime = 2.0;
    cl.time = 1.0;
    cl_dlights[0] = {{}, 350, 5, 300, 0, 0, {}};
    CL_DecayDynamicLights();
    EXPECT_FLOAT_EQ(cl_dlights[0].radius, 350);
}
