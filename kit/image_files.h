// TGA and PCX image files: replacement textures, skybox faces and particle images.
#pragma once

#include <span>

#include "kit/bytes.h"
#include "kit/picture.h"

namespace kit {

// An image of full colour: red, green, blue, alpha per pixel, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
};

struct TgaOptions {
    int bits = 32;            // 24 drops the alpha channel
    bool run_length = false;  // image type 10 instead of 2; runs may cross the ends of rows
    bool top_down = true;     // attribute bit 0x20; without it the bottom row is stored first
};

Bytes TgaFile(const RgbaImage& image, TgaOptions options = {});

// Version 5, 8 bits, one plane, run-length rows padded to an even length, the palette in the last 768 bytes.
Bytes PcxFile(const Picture& picture, const Palette& palette);

}  // namespace kit
