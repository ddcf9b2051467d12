/*
 * Draws pictures in full colour and turns them into palette indices at the end. A canvas holds a
 * colour and an opaque flag per pixel, row by row. Most shapes go through Canvas_Blend, which
 * clips to the canvas and marks pixels opaque, while grain and vignette change colours directly.
 * Channels may leave 0-255 while drawing; Canvas_Indexed clamps them.
 */
#include "art/canvas.h"

#include <algorithm>

#include "art/palette.h"

namespace {

uint8_t Channel(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

bool Inside(const ArtCanvas& c, int x, int y) {
    return x >= 0 && y >= 0 && x < c.width && y < c.height;
}

size_t At(const ArtCanvas& c, int x, int y) {
    return static_cast<size_t>(y) * c.width + x;
}

}  // namespace

ArtCanvas Canvas_Make(int width, int height, ArtColour fill, bool opaque) {
    const size_t n = static_cast<size_t>(width) * height;
    return {width, height, std::vector<ArtColour>(n, fill), std::vector<uint8_t>(n, opaque ? 1 : 0)};
}

ArtColour Canvas_Rgb(uint8_t index) {
    const kit::Rgb c = Art_Palette()[index];
    return {c.r, c.g, c.b};
}

// Integer steps from a to b: from 0 to 200, step 1 of 4 gives 50. The step is not clamped.
ArtColour Canvas_Mix(ArtColour a, ArtColour b, int step, int steps) {
    if (steps <= 0) return a;
    return {a.r + (b.r - a.r) * step / steps, a.g + (b.g - a.g) * step / steps, a.b + (b.b - a.b) * step / steps};
}

void Canvas_Blend(ArtCanvas& c, int x, int y, ArtColour colour, int alpha) {
    if (!Inside(c, x, y) || alpha <= 0) return;
    const size_t i = At(c, x, y);
    // A transparent pixel has nothing to mix with, so it takes the colour outright whatever the
    // alpha. 256 is full strength.
    if (!c.opaque[i] || alpha >= 256) {
        c.colour[i] = colour;
    } else {
        c.colour[i] = Canvas_Mix(c.colour[i], colour, alpha, 256);
    }
    c.opaque[i] = 1;
}

void Canvas_Fill(ArtCanvas& c, int x, int y, int w, int h, ArtColour colour) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Canvas_Blend(c, i, j, colour);
}

// Only the flag is reset; the old colour stays in place.
void Canvas_Clear(ArtCanvas& c, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (Inside(c, i, j)) c.opaque[At(c, i, j)] = 0;
}

void Canvas_VerticalGradient(ArtCanvas& c, int x, int y, int w, int h, ArtColour top, ArtColour bottom) {
    // Dividing by h - 1 makes the last row exactly the bottom colour. The max keeps a single row
    // from dividing by zero and giving the top colour.
    for (int j = 0; j < h; ++j) Canvas_Fill(c, x, y + j, w, 1, Canvas_Mix(top, bottom, j, std::max(1, h - 1)));
}

// The result depends only on position and seed, so the same picture comes out on every run.
// Unsigned overflow is intended and wraps.
uint32_t Art_Hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

void Canvas_Grain(ArtCanvas& c, int x, int y, int w, int h, int amount, uint32_t seed) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            if (!Inside(c, i, j)) continue;
            // For an amount of 3 the remainder is 0-6, so d runs from -3 to 3. All three channels
            // shift alike, which changes brightness rather than tint.
            const int d = static_cast<int>(Art_Hash(i, j, seed) % (2 * amount + 1)) - amount;
            ArtColour& p = c.colour[At(c, i, j)];
            p = {p.r + d, p.g + d, p.b + d};
        }
}

void Canvas_Bevel(ArtCanvas& c, int x, int y, int w, int h, ArtColour light, ArtColour dark, int thickness) {
    for (int t = 0; t < thickness; ++t) {
        Canvas_Fill(c, x + t, y + t, w - 2 * t, 1, light);
        Canvas_Fill(c, x + t, y + t, 1, h - 2 * t, light);
        Canvas_Fill(c, x + t, y + h - 1 - t, w - 2 * t, 1, dark);
        // Starts one row lower to leave the top right corner light. The bottom left corner ends up
        // dark, because the bottom row is drawn over the left column.
        Canvas_Fill(c, x + w - 1 - t, y + t + 1, 1, h - 2 * t - 1, dark);
    }
}

void Canvas_Frame(ArtCanvas& c, int x, int y, int w, int h, ArtColour colour) {
    Canvas_Bevel(c, x, y, w, h, colour, colour);
}

void Canvas_Ring(ArtCanvas& c, int cx2, int cy2, int inner2, int outer2, ArtColour colour) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // Doubled coordinates allow a centre between pixels: with cx2 = 16, pixels 7 and 8 lie
            // at -1 and 1. The inner radius is included, the outer one is not.
            const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
            const int d = dx * dx + dy * dy;
            if (d >= inner2 * inner2 && d < outer2 * outer2) Canvas_Blend(c, x, y, colour);
        }
}

void Canvas_Line(ArtCanvas& c, int x0, int y0, int x1, int y1, ArtColour colour) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    while (true) {
        Canvas_Blend(c, x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        // Bresenham's method: error decides whether to step in x, in y or in both. Both end points
        // are drawn.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void Canvas_Vignette(ArtCanvas& c, int strength) {
    const long long cx = c.width, cy = c.height;
    const long long reach = cx * cx + cy * cy;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const long long dx = 2 * x + 1 - cx, dy = 2 * y + 1 - cy;
            // Darkening grows with the squared distance from the centre; reach is the value at the
            // outer corner, so for a positive strength dark stays below it.
            const int dark = static_cast<int>((dx * dx + dy * dy) * strength / reach);
            ArtColour& p = c.colour[At(c, x, y)];
            p = Canvas_Mix(p, {0, 0, 0}, dark, 256);
        }
}

kit::Picture Canvas_Indexed(const ArtCanvas& c, bool glow, bool dither) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    kit::Picture picture(c.width, c.height, kit::kTransparent);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const size_t i = At(c, x, y);
            if (!c.opaque[i]) continue;
            // Ordered dithering shifts a pixel by -4 to 3 before the palette search, in a pattern
            // repeating every four pixels.
            const int d = dither ? (kBayer[y & 3][x & 3] - 8) / 2 : 0;
            const ArtColour p = c.colour[i];
            picture.At(x, y) = Art_Nearest({Channel(p.r + d), Channel(p.g + d), Channel(p.b + d)}, glow);
        }
    return picture;
}
