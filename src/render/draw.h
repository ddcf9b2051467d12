// 2D drawing: characters, strings, pictures, tiled and filled rectangles and the screen fade, recorded into the
// current frame with the 2D pipelines of the current render pass and the current canvas. Each is one draw, except
// that characters that follow one another share one, and so do fills.
#pragma once

#include <cstdint>
#include <span>

#include "render/pictures.h"

// Six vertices a rectangle: top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
struct drawvertex_t {
    float position[3];
    float texcoord[2];
    uint8_t color[4];
};
static_assert(sizeof(drawvertex_t) == 24);

// Records the characters or fills that wait to be drawn together. Every binding, canvas change and pass end does it; code
// that records other commands between 2D draws (a scissor change) calls it first.
void Draw_Flush();
// The frame begin's part: nothing of an earlier frame waits.
void Draw_ForgetBatch();
// Draws recorded so far, for statistics and tests.
int Draw_CallCount();

void Draw_Character(int x, int y, int character);
void Draw_String(int x, int y, const char* text);
void Draw_Pic(int x, int y, kpic_t* pic, float alpha, bool blend);
void Draw_SubPic(float x, float y, float width, float height, kpic_t* pic, float s0, float t0, float s_size,
                 float t_size, const float* rgb, float alpha);
void Draw_ConsoleBackground();
void Draw_TileClear(int x, int y, int width, int height);
void Draw_Fill(int x, int y, int width, int height, int color, float alpha);
void Draw_FadeScreen();

// The 2D pipelines that rectangles given as vertices can use.
enum draw2dpipeline_t : int { DRAW2D_ALPHATEST = 0, DRAW2D_BLEND = 1, DRAW2D_NOTEX_BLEND = 2 };

// Rectangles of six vertices each, in the current canvas's units; runs with the same pipeline and texture that
// follow one another become one draw. The texture is null for the untextured pipeline.
void Draw_Rectangles(std::span<const drawvertex_t> vertices, int pipeline, texmgrtexture_t* texture);
// Clips every later 2D draw to that window rectangle in pixels, cut to the window (it may become empty).
void Draw_SetClip(int x, int y, int width, int height);
