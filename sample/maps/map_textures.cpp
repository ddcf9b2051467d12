#include "maps/map_textures.h"

#include <cstdint>
#include <functional>
#include <string>

#include "art/palette.h"

namespace {

// The textures keep to the sample palette's ramps. Only the ramp names are taken from the art: the maps are a
// library of their own, so the shade rule is repeated here (ramps 8-15 run from bright to dark).
constexpr ArtRamp kStoneRamp = RAMP_SLATE;
constexpr ArtRamp kSandRamp = RAMP_SAND;
constexpr ArtRamp kBeamRamp = RAMP_BRONZE;
constexpr ArtRamp kSteelRamp = RAMP_GREY;
constexpr ArtRamp kWaterRamp = RAMP_ICE;
constexpr ArtRamp kSkyRamp = RAMP_BLUE;
constexpr ArtRamp kMossRamp = RAMP_MOSS;
constexpr ArtRamp kRiftRamp = RAMP_VIOLET;
constexpr uint8_t kLavaFirst = 224;                      // the glowing lava ramp
constexpr uint8_t kLampWhite = 240, kSignalGreen = 247;  // glowing lights
constexpr uint8_t kClear = 255;

uint8_t Shade(ArtRamp ramp, int level) {
    level = level < 0 ? 0 : level > 15 ? 15 : level;
    return static_cast<uint8_t>(ramp * 16 + (ramp < 8 ? level : 15 - level));
}

// A repeatable grain: a hash of the texel and a seed, 0-3.
int Grain(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 3);
}

kit::Texture Drawn(const std::string& name, int width, int height, const std::function<uint8_t(int, int)>& texel) {
    kit::Texture texture{name, width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) texture.pixels.push_back(texel(x, y));
    }
    return texture;
}

kit::Texture Blocks() {
    // Courses of long blocks, every other course offset by half a block, with dark mortar.
    return Drawn("wall", 64, 64, [](int x, int y) {
        const int course = y / 16;
        const int bx = (x + (course % 2) * 16) % 32;
        if (y % 16 == 0 || bx == 0) return Shade(kStoneRamp, 3);
        return Shade(kStoneRamp, 8 + Grain(x / 2, y / 2, course) - (y % 16 == 15 ? 2 : 0));
    });
}

kit::Texture Flagstones() {
    return Drawn("floor", 64, 64, [](int x, int y) {
        if (x % 32 == 0 || y % 32 == 0) return Shade(kSandRamp, 4);
        return Shade(kSandRamp, 9 + Grain(x / 4, y / 4, 7) - ((x / 32 + y / 32) % 2));
    });
}

kit::Texture Beams() {
    return Drawn("ceiling", 64, 64,
                 [](int x, int y) { return Shade(kSandRamp, (x % 16 < 2 ? 3 : 6) + Grain(x, y / 8, 3) / 2); });
}

kit::Texture Plates(const std::string& name, ArtRamp ramp) {
    return Drawn(name, 64, 64, [ramp](int x, int y) {
        const bool rivet = (x % 32 == 4 || x % 32 == 27) && (y % 32 == 4 || y % 32 == 27);
        if (rivet) return Shade(ramp, 13);
        if (x % 32 == 0 || y % 32 == 0) return Shade(ramp, 4);
        return Shade(ramp, 8 + Grain(x / 8, y / 8, ramp) / 2);
    });
}

// Grain blended smoothly between the corners of `cell`-texel squares, 0-3, wrapping every `period` cells.
double SmoothGrain(int x, int y, int cell, int period, int seed) {
    const int cx = x / cell, cy = y / cell;
    const double fx = (x % cell) / static_cast<double>(cell), fy = (y % cell) / static_cast<double>(cell);
    auto at = [&](int gx, int gy) { return static_cast<double>(Grain(gx % period, gy % period, seed)); };
    const double top = at(cx, cy) * (1 - fx) + at(cx + 1, cy) * fx;
    const double bottom = at(cx, cy + 1) * (1 - fx) + at(cx + 1, cy + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Left half the front layer (index 0 lets the back show), right half the back layer. Both tile.
kit::Texture Sky() {
    return Drawn("sky1", 256, 128, [](int x, int y) {
        if (x < 128) {
            const double cloud = SmoothGrain(x, y, 16, 8, 11) + SmoothGrain(x, y, 8, 16, 12) / 2;
            return cloud >= 2.6 ? Shade(kSteelRamp, 8 + static_cast<int>((cloud - 2.6) * 3)) : uint8_t{0};
        }
        return Shade(kSkyRamp, 5 + static_cast<int>(SmoothGrain(x - 128, y, 32, 4, 13)));
    });
}

kit::Texture Liquid(const std::string& name, ArtRamp ramp, int base) {
    return Drawn(name, 64, 64, [ramp, base](int x, int y) {
        const int wave = ((x + y / 2) / 8 + (y / 8)) % 4;
        return Shade(ramp, base + wave + Grain(x / 4, y / 4, base) / 2);
    });
}

kit::Texture Lava() {
    return Drawn("*lava1", 64, 64, [](int x, int y) {
        return static_cast<uint8_t>(kLavaFirst + 4 + ((x / 4 + y / 8 + Grain(x / 8, y / 8, 5)) % 8));
    });
}

kit::Texture Grate() {
    return Drawn("{grate", 64, 64, [](int x, int y) {
        return (x % 16 < 3 || y % 16 < 3) ? Shade(kSteelRamp, 6 + Grain(x, y, 2) / 2) : kClear;
    });
}

// A panel that pulses through two frames; its alternate frame is dark.
kit::Texture Panel(const std::string& name, int lit) {
    return Drawn(name, 32, 32, [lit](int x, int y) {
        if (x < 2 || y < 2 || x > 29 || y > 29) return Shade(kSteelRamp, 5);
        if (lit < 0) return Shade(kSteelRamp, 2);
        const bool bar = (y / 4) % 2 == lit;
        return bar ? kSignalGreen : Shade(kSteelRamp, 3);
    });
}

kit::Texture Lamp() {
    return Drawn("lamp", 32, 32, [](int x, int y) {
        const int dx = x - 16, dy = y - 16;
        if (dx * dx + dy * dy < 100) return static_cast<uint8_t>(kLampWhite + (dx * dx + dy * dy) / 50);
        return Shade(kSteelRamp, 7);
    });
}

kit::Texture Crate() {
    return Drawn("crate", 32, 32, [](int x, int y) {
        if (x < 3 || y < 3 || x > 28 || y > 28 || x == y || x == 31 - y) return Shade(kSandRamp, 3);
        return Shade(kSandRamp, 7 + Grain(x, y / 4, 9) / 2);
    });
}

}  // namespace

std::vector<kit::Texture> Maps_Textures() {
    std::vector<kit::Texture> textures = {Blocks(),
                                          Flagstones(),
                                          Beams(),
                                          Plates("metal", kSteelRamp),
                                          Sky(),
                                          Liquid("*water1", kWaterRamp, 7),
                                          Liquid("*slime1", kMossRamp, 6),
                                          Lava(),
                                          Liquid("*tele1", kRiftRamp, 5),
                                          Grate(),
                                          Panel("+0panel", 0),
                                          Panel("+1panel", 1),
                                          Panel("+apanel", -1),
                                          Lamp(),
                                          Crate()};
    for (kit::Texture& t : textures) {
        // Slime glows faintly in the light that falls on it: the one lit liquid.
        if (t.name == "*slime1") t.lit_liquid = true;
    }
    return textures;
}
