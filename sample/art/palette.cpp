/*
 * Blends most of the 256 colours from three key colours per ramp, takes the lights from a fixed
 * table, and finds the index for a shade or colour. The blended ramps are placed through Art_Shade
 * and callers look them up through it too, so a ramp's direction is decided in one place. The
 * finished palette is built once and shared; the palette file and the colour map are both made
 * from it.
 */
#include "art/palette.h"

#include <algorithm>

#include "art/art.h"

namespace {

struct RampColours {
    kit::Rgb dark, middle, bright;  // levels 0, 9 and 15
};

constexpr RampColours kRamps[14] = {
    {{0, 0, 0}, {128, 128, 124}, {236, 236, 228}},     // grey
    {{8, 22, 26}, {44, 120, 124}, {186, 236, 226}},    // teal
    {{10, 12, 18}, {84, 92, 110}, {200, 206, 222}},    // slate
    {{10, 16, 6}, {74, 104, 42}, {204, 222, 150}},     // moss
    {{22, 2, 2}, {156, 26, 18}, {252, 170, 148}},      // blood
    {{20, 12, 4}, {146, 100, 44}, {242, 222, 164}},    // bronze
    {{48, 6, 0}, {224, 104, 12}, {255, 242, 150}},     // fire
    {{26, 18, 12}, {172, 134, 100}, {250, 232, 212}},  // sand
    {{4, 16, 24}, {64, 150, 182}, {222, 250, 255}},    // ice
    {{12, 4, 22}, {124, 64, 164}, {240, 212, 255}},    // violet
    {{20, 6, 2}, {164, 72, 30}, {255, 204, 162}},      // rust
    {{2, 14, 8}, {40, 132, 92}, {204, 255, 222}},      // pine
    {{24, 16, 2}, {204, 162, 42}, {255, 250, 204}},    // gold
    {{4, 6, 26}, {52, 72, 172}, {212, 222, 255}},      // blue
};

// Lava, from deep red embers up to white-hot, and the lamps and signals of the last ramp.
constexpr RampColours kLava = {{112, 16, 0}, {255, 120, 16}, {255, 252, 190}};
// Brightest first, as in the other ramps that run downwards.
constexpr kit::Rgb kLights[16] = {
    {255, 255, 255}, {255, 255, 236}, {232, 242, 255}, {190, 222, 255}, {204, 255, 204}, {255, 222, 124},
    {140, 192, 255}, {255, 124, 204}, {255, 64, 224},  {124, 255, 152}, {255, 182, 64},  {92, 150, 255},
    {184, 44, 255},  {44, 102, 232},  {40, 222, 110},  {0, 0, 0},  // 255: transparent
};

uint8_t Mix(uint8_t a, uint8_t b, int step, int steps) {
    return static_cast<uint8_t>(a + (b - a) * step / steps);
}

// Level 9 gives the middle colour exactly and level 15 the bright one; fractions are dropped. Grey
// at level 12 has red 128 + 108 * 3 / 6 = 182.
kit::Rgb RampColour(const RampColours& ramp, int level) {
    if (level <= 9) {
        return {Mix(ramp.dark.r, ramp.middle.r, level, 9), Mix(ramp.dark.g, ramp.middle.g, level, 9),
                Mix(ramp.dark.b, ramp.middle.b, level, 9)};
    }
    return {Mix(ramp.middle.r, ramp.bright.r, level - 9, 6), Mix(ramp.middle.g, ramp.bright.g, level - 9, 6),
            Mix(ramp.middle.b, ramp.bright.b, level - 9, 6)};
}

// The loop alone would give index 1 the grey {14, 14, 13}, so its override has to come after the
// loop.
kit::Palette BuildPalette() {
    kit::Palette palette{};
    for (int ramp = 0; ramp < 16; ++ramp) {
        for (int level = 0; level < 16; ++level) {
            const int index = Art_Shade(static_cast<ArtRamp>(ramp), level);
            if (ramp < 14) palette[index] = RampColour(kRamps[ramp], level);
            if (ramp == RAMP_LAVA) palette[index] = RampColour(kLava, level);
            // kLights is already in index order and so bypasses `index`: entry 0 lands on 240,
            // which is also Art_Shade(RAMP_LIGHTS, 15).
            if (ramp == RAMP_LIGHTS) palette[240 + level] = kLights[level];
        }
    }
    // Index 1 is a particle colour and must show against black.
    palette[1] = {26, 26, 26};
    return palette;
}

}  // namespace

const kit::Palette& Art_Palette() {
    static const kit::Palette palette = BuildPalette();
    return palette;
}

uint8_t Art_Shade(ArtRamp ramp, int level) {
    // Without the clamp a level past 15 would land in a neighbouring ramp. RAMP_GOLD is 12, so its
    // level 14 is 12 * 16 + 1 = 193.
    level = std::clamp(level, 0, 15);
    return static_cast<uint8_t>(ramp * 16 + (ramp < 8 ? level : 15 - level));
}

uint8_t Art_Nearest(kit::Rgb colour, bool glow) {
    // 224 is 14 * 16, the first index of the glowing ramps.
    return kit::NearestIndex(Art_Palette(), colour, glow ? 255 : 224);
}

void Art_AddPalette(SampleBuild& build) {
    Sample_AddFile(build, "gfx/palette.lmp", kit::PaletteBytes(Art_Palette()));
    Sample_AddFile(build, "gfx/colormap.lmp", kit::ColourMap(Art_Palette()));
}
