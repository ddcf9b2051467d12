// What the client-side program draws its HUD with: the player's statistics, pictures it names, characters,
// strings and filled rectangles on the script canvas, a clip area, and console commands it registers. Drawing
// and clipping work only inside the frame's script HUD; reading statistics, loading pictures and measuring text
// work at any time.
#pragma once

#include <cstdint>
#include <span>

#include "render/draw.h"
#include "render/pictures.h"

// The renderer as these builtins see it; tests put a recorder in its place.
struct scriptdrawoutput_t {
    bool (*Drawing)();  // the frame's script HUD is being drawn
    void (*Rectangles)(std::span<const drawvertex_t> vertices, int pipeline, texmgrtexture_t* texture);
    void (*SubPic)(float x, float y, float width, float height, kpic_t* pic, float s0, float t0, float s_size,
                   float t_size, const float* rgb, float alpha);
    void (*SetClip)(int x, int y, int width, int height);
    kpic_t* (*PicFromWad)(const char* name, uint32_t flags);
    kpic_t* (*TryCachePic)(const char* path, uint32_t flags);  // null when missing
};
extern scriptdrawoutput_t script_draw_output;
extern const scriptdrawoutput_t script_draw_output_default;

// Finds or loads a picture for the script by exact name; null when it cannot be loaded or the name is too long.
// Flags below 0 only look; bit 1 asks for the archive, bit 8 for mipmaps.
kpic_t* PR_CsFindPic(const char* name, int flags);
// Forgets every picture the script named (a game-directory change).
void PR_CsFreePics();
// One character cell of 8 x 8 at (x, y) in the colour given, from the character sheet.
void PR_CsEmitGlyphQuad(float x, float y, int character, const float* rgb, float alpha);
// The six vertices of that cell, as PR_CsEmitGlyphQuad draws them.
void PR_CsGlyphVertices(float x, float y, int character, const float* rgb, float alpha, drawvertex_t (&v)[6]);

void PF_cl_getstati();
void PF_cl_getstatf();
void PF_cl_getstats();
void PF_cl_iscachedpic();
void PF_cl_precache_pic();
void PF_cl_drawgetimagesize();
void PF_cl_drawcharacter();
void PF_cl_drawrawstring();
void PF_cl_drawstring();
void PF_cl_stringwidth();
void PF_cl_drawpic();
void PF_cl_drawsubpic();
void PF_cl_drawfill();
void PF_cl_drawsetcliparea();
void PF_cl_drawresetcliparea();
void PF_cl_registercommand();
