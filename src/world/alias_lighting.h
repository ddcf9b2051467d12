// The light of one alias-model entity: a single colour and a shade direction for the whole model, worked out on
// the CPU from the light sampled below it and the dynamic lights near it. Pure: the caller samples the world.
#pragma once

#include "core/mathlib.h"

struct aliaslight_t {
    vec3_t colour;       // in the shader's scale: 1 is a light value of 200
    vec3_t shadevector;  // unit direction towards the light
};

// The least total of the three light values for the view model and for players; other entities have none.
constexpr float ALIAS_VIEWMODEL_MINIMUM_LIGHT = 72;
constexpr float ALIAS_PLAYER_MINIMUM_LIGHT = 24;

// `sampled` is the world's light at the model (0..255 a channel, possibly more); the live dynamic lights at
// client `time` add to it, the sum is raised to `minimumsum` and capped.
aliaslight_t R_AliasLighting(vec3_t sampled, const vec3_t& origin, float yaw, float minimumsum, double time);
