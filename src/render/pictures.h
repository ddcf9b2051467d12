// 2D pictures: the archive's pictures (small ones packed into two shared atlas pages, the scrap), `.lmp` picture
// files, the character set and the built-in cursor pictures, all cached by name.
#pragma once

#include <cstdint>

#include "render/textures.h"

struct kpic_t {
    int32_t width;
    int32_t height;
    texmgrtexture_t* texture;
    float sl, tl, sh, th;  // the picture's rectangle in its texture
};

constexpr int MAX_CACHED_PICS = 512;
constexpr int SCRAP_SIZE = 256;
constexpr int MENUPLYR_BYTES = 4096;

extern kpic_t* pic_ins;
extern kpic_t* pic_ovr;
extern kpic_t* pic_nul;
extern kpic_t* draw_disc;
extern kpic_t* draw_backtile;
extern texmgrtexture_t* char_texture;
extern uint8_t menuplyr_pixels[MENUPLYR_BYTES];

// Where a picture of that size goes in one scrap page given its column heights; false when the page is full.
bool Scrap_Place(int (&allocated)[SCRAP_SIZE], int width, int height, int* x, int* y);

void Draw_Init();
void Scrap_Init();
bool Scrap_Dirty();
kpic_t* Draw_PicFromWad(const char* name, uint32_t flags);
// Null when the file is missing or its size does not hold its pixels.
kpic_t* Draw_TryCachePic(const char* path, uint32_t flags);
kpic_t* Draw_CachePic(const char* path, uint32_t flags);
kpic_t* Draw_MakePic(const char* name, int height, const uint8_t* pixels);
void Draw_LoadPics();
// The pictures' part of a game-directory change; the screen's and status bar's own pictures follow it.
void Draw_ReloadPictures();
