// Walking script text with caret markup: colour codes, half transparency, the highlighted half of the font,
// hexadecimal colours and escaped characters. Measuring, stripping and drawing all use the one iterator.
#pragma once

#include <cstdint>

struct coloredtext_t {
    const uint8_t* cursor;
    float base[4];  // red, green, blue, alpha given by the caller; every code is relative to it
    float colour[4];
    uint8_t alternate;  // 0 or 0x80, OR-ed into every plain character
};

// A leading byte 1 or 2 starts highlighted and is not shown.
coloredtext_t PR_BeginColoredText(const char* text, const float base[4]);
// The next character to show, or 0 at the end (and ever after).
int PR_NextColoredChar(coloredtext_t& it);

void PF_strlennocol();
void PF_strdecolorize();
