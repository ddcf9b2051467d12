/*
 * Adds the live dynamic lights to the sampled light, holds the channel total between a minimum and
 * 288, and scales the result for the shader, with a shade direction taken from yaw alone.
 */
#include "world/alias_lighting.h"

#include <cmath>

#include "core/numbers.h"
#include "scene/dynamic_lights.h"

namespace {

constexpr float MAXIMUM_LIGHT_SUM = 288;
constexpr float SHADER_LIGHT_SCALE = 0.005f;
constexpr int SHADE_STEPS = 16;

// The light turns with the entity in 16 steps of yaw, as if it hung above and in front of it.
vec3_t ShadeVector(float yaw) {
    // The mask wraps negative steps: yaw -90 gives -4, which becomes 12, the same as yaw 270.
    const int step = FloatToInt<int>(yaw * SHADE_STEPS / 360.0f) & (SHADE_STEPS - 1);
    const double angle = -(step / static_cast<double>(SHADE_STEPS) * 2 * 3.14159);
    vec3_t shade = {{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 1}};
    VectorNormalizeInPlace(shade);
    return shade;
}

}  // namespace

aliaslight_t R_AliasLighting(vec3_t sampled, const vec3_t& origin, float yaw, float minimumsum, double time) {
    for (const dynamiclight_t& light : cl_dlights) {
        if (light.dietime < time) continue;
        // Falls off linearly, reaching nothing at the radius.
        const float add = light.radius - VectorLength(origin - light.origin);
        if (add > 0) sampled += light.colour * add;
    }
    const float sum = sampled[0] + sampled[1] + sampled[2];
    if (sum < minimumsum) {
        // The shortfall is split evenly: a sum of 42 against 72 adds 10 to each channel.
        const float share = (minimumsum - sum) / 3;
        for (int i = 0; i < 3; ++i) sampled[i] += share;
    }
    const float raised = sampled[0] + sampled[1] + sampled[2];
    // Scaling all channels together keeps the hue.
    if (raised > MAXIMUM_LIGHT_SUM) sampled *= MAXIMUM_LIGHT_SUM / raised;
    return {sampled * SHADER_LIGHT_SCALE, ShadeVector(yaw)};
}
