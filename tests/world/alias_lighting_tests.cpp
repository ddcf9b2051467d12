#include <gtest/gtest.h>

#include "scene/dynamic_lights.h"
#include "world/alias_lighting.h"

TEST(AliasLighting, TheFloorAndCeilingOfAModelsLight) {
    const struct {
        float sampled;
        float minimum;
        int lights;  // white lights 100 units off with radius 300, each adding 200 a channel
        float channel;
    } cases[] = {
        {60, 0, 0, 0.3f},                              // each channel / 200
        {128, 0, 0, 0.48f},                            // a lit room: the sum is capped at 288
        {96, 0, 0, 0.48f},                             // the sum of 288 is the ceiling
        {0, ALIAS_VIEWMODEL_MINIMUM_LIGHT, 0, 0.12f},  // the view model in the dark
        {0, ALIAS_PLAYER_MINIMUM_LIGHT, 0, 0.04f},
        {0, 0, 0, 0},
        {200, 0, 2, 0.48f},  // two lights by a bright spot stay under the ceiling
    };
    for (const auto& c : cases) {
        for (dynamiclight_t& light : cl_dlights) light = {};
        for (int i = 0; i < c.lights; ++i) {
            cl_dlights[i].origin = {{100, 0, 0}};
            cl_dlights[i].radius = 300;
            cl_dlights[i].dietime = 10;
            cl_dlights[i].colour = {{1, 1, 1}};
        }
        const aliaslight_t light = R_AliasLighting({{c.sampled, c.sampled, c.sampled}}, vec3_origin, 0, c.minimum, 5);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(light.colour[i], c.channel, 1e-5) << c.sampled << " " << c.lights;
    }
}

TEST(AliasLighting, DeadLightsAddNothing) {
    for (dynamiclight_t& light : cl_dlights) light = {};
    cl_dlights[5] = {{{0, 0, 10}}, 300, 4.99f, 0, 0, 0, {{1, 1, 1}}};
    EXPECT_FLOAT_EQ(R_AliasLighting({{20, 20, 20}}, vec3_origin, 0, 0, 5).colour[0], 0.1f);
}

TEST(AliasLighting, TheShadeVectorTurnsInSixteenthsOfYaw) {
    const struct {
        float yaw;
        vec3_t shade;
    } cases[] = {
        {0, {{0.707107f, 0, 0.707107f}}},   {22, {{0.707107f, 0, 0.707107f}}},  // still the first step
        {90, {{0, -0.707107f, 0.707107f}}}, {180, {{-0.707107f, 0, 0.707107f}}},
        {-90, {{0, 0.707107f, 0.707107f}}},  // the same step as 270
        {270, {{0, 0.707107f, 0.707107f}}},
    };
    for (const auto& c : cases) {
        const vec3_t shade = R_AliasLighting(vec3_origin, vec3_origin, c.yaw, 0, 0).shadevector;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(shade[i], c.shade[i], 1e-5) << c.yaw << " " << i;
    }
}
