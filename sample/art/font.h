// The game's letters: one 5 x 8 design for characters 32-126, used for the console's character set, for small
// text in pictures and, enlarged with a metal finish, for titles.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "art/canvas.h"

// Rows top to bottom; bit 4 is the leftmost column. Caps fill rows 0-6; descenders reach row 7.
using ArtGlyph = std::array<uint8_t, 8>;

// The glyph of a character, blank for characters outside 32-126.
ArtGlyph Font_Glyph(char c);

// Small text: 6 pixels a character, with a one-pixel shadow down and right when `shadow` is given.
void Font_DrawText(ArtCanvas& c, int x, int y, std::string_view text, ArtColour ink, const ArtColour* shadow);
int Font_TextWidth(std::string_view text);

// Titles: glyph pixels enlarged `scale` times, a vertical metal gradient from `top` to `bottom`, a dark outline
// and a bright upper edge. A character advances 6 * scale + 1 pixels; the text is 8 * scale + 2 high with its
// outline.
void Font_DrawTitle(ArtCanvas& c, int x, int y, std::string_view text, int scale, ArtColour top, ArtColour bottom);
int Font_TitleWidth(std::string_view text, int scale);
