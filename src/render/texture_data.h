// The pixel work of texture uploads as pure functions: the palettes built from palette.lmp, mip chain lengths,
// the picture-quality and device-size reductions, premultiplied alpha, the repair of transparent texels' colour
// and the colour translation of player skins.
#pragma once

#include <array>
#include <cstdint>
#include <span>

using palette_t = std::array<uint32_t, 256>;  // RGBA bytes in memory order

struct palettes_t {
    palette_t standard;  // entry 255 transparent
    palette_t fullbright;
    palette_t fullbright_alpha;
    palette_t nobright;
    palette_t nobright_alpha;
    palette_t conchars;  // entries 0 and 255 transparent
};

// `rgb` is the 768 bytes of palette.lmp.
palettes_t TexMgr_BuildPalettes(std::span<const uint8_t, 768> rgb);
// Levels of a mip chain that ends with the level whose smaller side is 1.
int TexMgr_MipLevels(uint32_t width, uint32_t height);
// Bytes of all levels, each 4 x w x h, halving both sides until one reaches 0.
uint64_t TexMgr_MipChainBytes(uint32_t width, uint32_t height);

struct texsize_t {
    uint32_t width;
    uint32_t height;
};
// Halves `picmip` times (at least 1 texel a side), then keeps the aspect within the device's largest side.
texsize_t TexMgr_UploadSize(uint32_t width, uint32_t height, int picmip, uint32_t max_dimension);
// Colour channels times alpha, >> 8.
void TexMgr_Premultiply(std::span<uint8_t> rgba);
// Transparent texels take the average colour of their opaque neighbours, wrapping around the edges.
void TexMgr_AlphaEdgeFix(uint8_t* rgba, int width, int height);
// Identity, with rows 1 (indices 16-31) and 6 (96-111) taken from the shirt and pants colour rows.
std::array<uint8_t, 256> TexMgr_ColorTranslation(int shirt, int pants);
