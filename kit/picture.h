// Palette-indexed pictures, the palette and the colour map: the 2D images of the game and the files that hold them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "kit/bytes.h"

namespace kit {

// Index 255 is transparent wherever a picture may have holes.
constexpr uint8_t kTransparent = 255;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row by row, top row first

    Picture() = default;
    Picture(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A `.lmp` picture, and equally the content of a picture lump of gfx.wad: int32 width, int32 height, the indices.
Bytes PictureBytes(const Picture& picture);

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;

// gfx/palette.lmp: 768 bytes of red, green, blue triples, no header.
Bytes PaletteBytes(const Palette& palette);

// The index among the first `count` entries nearest to `colour` (squared distance; the lowest index on a tie).
uint8_t NearestIndex(const Palette& palette, Rgb colour, int count = 256);

// gfx/colormap.lmp: `levels` rows of 256 indices, row 0 the brightest; row r shows each colour at
// 2 - 2r / levels times its brightness, and the indices from `fullbright_first` up are the same in every row.
Bytes ColourMap(const Palette& palette, int levels = 64, int fullbright_first = 224);

}  // namespace kit
