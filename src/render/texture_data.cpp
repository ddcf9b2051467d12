/*
 * Turns image data into the bytes a texture upload needs, without touching Vulkan or shared state.
 * The size functions halve both sides by one rule, so level counts and byte totals agree. The rest
 * builds palettes and a remap table for indexed pixels, or edits RGBA texels in place.
 */
#include "render/texture_data.h"

namespace {

// Red goes in the low byte, so on a little-endian machine the value lies in memory as R, G, B, A.
uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
           static_cast<uint32_t>(a) << 24;
}

constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;
constexpr int FIRST_FULLBRIGHT = 224;

// The 16 entries of colour row `color`: rows in the lower half run light to dark, the others the other way.
void FillRow(std::array<uint8_t, 256>& table, int destination, int color) {
    const int base = color * 16;
    // Colour 1 has base 16 and writes 16 up to 31; colour 8 has base 128 and writes 143 down to
    // 128.
    for (int i = 0; i < 16; ++i) table[destination + i] = static_cast<uint8_t>(base < 128 ? base + i : base + 15 - i);
}

}  // namespace

palettes_t TexMgr_BuildPalettes(std::span<const uint8_t, 768> rgb) {
    palettes_t p;
    for (int i = 0; i < 256; ++i) {
        const uint32_t color = Pack(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 255);
        const bool bright = i >= FIRST_FULLBRIGHT;
        p.standard[i] = color;
        p.fullbright[i] = bright ? color : OPAQUE_BLACK;
        p.nobright[i] = bright ? OPAQUE_BLACK : color;
    }
    // Clears alpha but keeps the colour, unlike entry 255 of the two alpha palettes below, which
    // becomes 0 throughout.
    p.standard[255] &= 0x00FFFFFFu;
    p.fullbright_alpha = p.fullbright;
    p.fullbright_alpha[255] = 0;
    p.nobright_alpha = p.nobright;
    p.nobright_alpha[255] = 0;
    p.conchars = p.standard;
    p.conchars[0] &= 0x00FFFFFFu;
    return p;
}

int TexMgr_MipLevels(uint32_t width, uint32_t height) {
    int levels = 0;
    // 8 x 4 counts 8 x 4, 4 x 2 and 2 x 1, then stops at 1 x 0, giving 3. A zero side gives 0.
    while (width >= 1 && height >= 1) {
        ++levels;
        width /= 2;
        height /= 2;
    }
    return levels;
}

uint64_t TexMgr_MipChainBytes(uint32_t width, uint32_t height) {
    uint64_t bytes = 0;
    while (width >= 1 && height >= 1) {
        bytes += 4ull * width * height;
        width /= 2;
        height /= 2;
    }
    return bytes;
}

texsize_t TexMgr_UploadSize(uint32_t width, uint32_t height, int picmip, uint32_t max_dimension) {
    uint32_t w = picmip > 0 && picmip < 32 ? width >> picmip : width;
    uint32_t h = picmip > 0 && picmip < 32 ? height >> picmip : height;
    // Shifting a 32-bit value by 32 or more is undefined, so such counts go straight to the 1 x 1
    // minimum.
    if (picmip >= 32) w = h = 0;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    if (w > max_dimension || h > max_dimension) {
        if (w >= h) {
            // With a limit of 2048, 4096 x 1024 becomes 2048 x 512. The product is taken in 64
            // bits so it cannot overflow.
            h = static_cast<uint32_t>(static_cast<uint64_t>(max_dimension) * h / w);
            w = max_dimension;
        } else {
            w = static_cast<uint32_t>(static_cast<uint64_t>(max_dimension) * w / h);
            h = max_dimension;
        }
        if (w < 1) w = 1;
        if (h < 1) h = 1;
    }
    return {w, h};
}

void TexMgr_Premultiply(std::span<uint8_t> rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned alpha = rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * alpha) >> 8);
    }
}

void TexMgr_AlphaEdgeFix(uint8_t* rgba, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* texel = rgba + (y * width + x) * 4;
            // Only texels with zero alpha are written and they never count as neighbours, so
            // editing in place cannot affect later averages.
            if (texel[3] != 0) continue;
            int sum[3] = {0, 0, 0};
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    // Adding the width keeps the remainder from going negative: at width 8, column
                    // -1 becomes 7.
                    const int nx = (x + dx + width) % width;
                    const int ny = (y + dy + height) % height;
                    const uint8_t* neighbour = rgba + (ny * width + nx) * 4;
                    if (neighbour[3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += neighbour[c];
                    ++count;
                }
            }
            if (count == 0) continue;
            for (int c = 0; c < 3; ++c) texel[c] = static_cast<uint8_t>(sum[c] / count);
        }
    }
}

std::array<uint8_t, 256> TexMgr_ColorTranslation(int shirt, int pants) {
    std::array<uint8_t, 256> table;
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
    FillRow(table, 16, shirt & 15);
    FillRow(table, 96, pants & 15);
    return table;
}
