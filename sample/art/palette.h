// The sample game's palette: 16 ramps of 16 colours. Ramps 0-7 run from dark to bright and ramps 8-15 from bright
// to dark, as player colours read them. Ramps 14 and 15 (indices 224-255) glow; 255 is transparent.
#pragma once

#include <cstdint>

#include "kit/picture.h"

enum ArtRamp {
    RAMP_GREY,   // 0 is black
    RAMP_TEAL,   // the shirt indices of skins
    RAMP_SLATE,  // stone
    RAMP_MOSS,
    RAMP_BLOOD,
    RAMP_BRONZE,
    RAMP_FIRE,  // the pants indices of skins; fire particles
    RAMP_SAND,
    RAMP_ICE,
    RAMP_VIOLET,
    RAMP_RUST,
    RAMP_PINE,
    RAMP_GOLD,
    RAMP_BLUE,
    RAMP_LAVA,    // glows
    RAMP_LIGHTS,  // glows: lamps and signals
};

const kit::Palette& Art_Palette();

// The index of `level` 0 (darkest) to 15 (brightest) of a ramp, whichever way the ramp runs.
uint8_t Art_Shade(ArtRamp ramp, int level);

// The nearest colour that does not glow, or, with `glow`, the nearest of all but the transparent index.
uint8_t Art_Nearest(kit::Rgb colour, bool glow = false);
