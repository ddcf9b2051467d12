// A full-colour drawing surface for the art, and its reduction to palette indices. Everything is integer
// arithmetic or a fixed hash, so the same code draws the same pixels everywhere.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/picture.h"

struct ArtColour {
    int r = 0, g = 0, b = 0;
};

struct ArtCanvas {
    int width = 0;
    int height = 0;
    std::vector<ArtColour> colour;
    std::vector<uint8_t> opaque;  // 0 where the picture is transparent
};

ArtCanvas Canvas_Make(int width, int height, ArtColour fill, bool opaque = true);
ArtColour Canvas_Rgb(uint8_t index);  // a palette colour
ArtColour Canvas_Mix(ArtColour a, ArtColour b, int step, int steps);

// Pixels outside the canvas are ignored. `alpha` is 0-256.
void Canvas_Blend(ArtCanvas& c, int x, int y, ArtColour colour, int alpha = 256);
void Canvas_Fill(ArtCanvas& c, int x, int y, int w, int h, ArtColour colour);
void Canvas_Clear(ArtCanvas& c, int x, int y, int w, int h);  // transparent
void Canvas_VerticalGradient(ArtCanvas& c, int x, int y, int w, int h, ArtColour top, ArtColour bottom);
// Adds -amount..amount of grain, the same on all channels, from a hash of the position and the seed.
void Canvas_Grain(ArtCanvas& c, int x, int y, int w, int h, int amount, uint32_t seed);
// Lit from the top left: the top and left edges light, the bottom and right edges dark.
void Canvas_Bevel(ArtCanvas& c, int x, int y, int w, int h, ArtColour light, ArtColour dark, int thickness = 1);
void Canvas_Frame(ArtCanvas& c, int x, int y, int w, int h, ArtColour colour);
// A disc or ring around a centre given in half pixels, so that it can sit between pixels.
void Canvas_Ring(ArtCanvas& c, int cx2, int cy2, int inner2, int outer2, ArtColour colour);
void Canvas_Line(ArtCanvas& c, int x0, int y0, int x1, int y1, ArtColour colour);
// Darkens towards the edges, by up to `strength` / 256.
void Canvas_Vignette(ArtCanvas& c, int strength);

uint32_t Art_Hash(int x, int y, uint32_t seed);

// Nearest palette colours with a light ordered dither; transparent pixels become 255. Without `glow` the
// glowing indices are left out.
kit::Picture Canvas_Indexed(const ArtCanvas& c, bool glow = false, bool dither = true);
