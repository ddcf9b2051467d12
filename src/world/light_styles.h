// Light styles as the lightmaps use them: each frame the client's 64 patterns become one brightness per style
// number, 256 being normal light. Style numbers above 63 never animate and keep the value of a new map.
#pragma once

#include <cstdint>

constexpr int MAX_LIGHTSTYLE_VALUES = 256;
constexpr int LIGHTSTYLE_NEWMAP_VALUE = 264;  // the letter "m"

extern int32_t lightstylevalues[MAX_LIGHTSTYLE_VALUES];

struct lightstyleentry_t;

struct lightstylesettings_t {
    int flat;      // r_flatlightstyles: 0 animate, 1 mean letter, 2 peak letter
    int lerp;      // r_lerplightstyles: 0 never, 1 between near letters, 2 always
    bool gpupath;  // letters blend only on the compute lightmap path
};

// The value of one style at `time` (client seconds). A time whose tenth is negative plays as time 0.
int32_t R_LightStyleValue(const lightstyleentry_t& style, double time, const lightstylesettings_t& settings);
// Rewrites entries 0..63 from the client's patterns at the client's time.
void R_AnimateLightStyles();
// Every entry back to the value of a new map.
void R_ResetLightStyles();
