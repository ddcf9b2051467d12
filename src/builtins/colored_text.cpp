// The caret markup iterator and the builtins that measure and strip it.
#include "builtins/colored_text.h"

#include <cstring>

#include "builtins/args.h"
#include "core/cvar.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

// Multipliers for ^0 to ^9, applied to the caller's base colour and not to the current one. Only
// ^8 changes the alpha, halving it.
constexpr float colour_codes[10][4] = {
    {0, 0, 0, 1},     {1, 0.33f, 0.33f, 1}, {0, 1, 0.33f, 1}, {1, 1, 0.33f, 1}, {0.33f, 0.33f, 1, 1},
    {0.33f, 1, 1, 1}, {1, 0.33f, 1, 1},     {1, 1, 1, 1},     {1, 1, 1, 0.5f},  {0.5f, 0.5f, 0.5f, 1},
};

constexpr float black[4] = {0, 0, 0, 1};

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool AreHex(const uint8_t* p, int count) {
    for (int i = 0; i < count; ++i)
        if (HexDigit(p[i]) < 0) return false;  // a NUL is no digit, so this never reads past the end
    return true;
}

bool IsColourPairChar(uint8_t c) {
    return c == '-' || HexDigit(c) >= 0;
}

// Reduces a code point to one byte of the font. The range E000 to E0FF gives its low byte, so E041
// becomes 0x41; printable ASCII stays as it is, and the rest becomes '?'.
int MapCodePoint(uint32_t v) {
    if (v >= 0xE000 && v <= 0xE0FF) return static_cast<int>(v & 0xFF);
    if (v >= 0x20 && v <= 0x7F) return static_cast<int>(v);
    return '?';
}

// The private-use code of character 0 ends the text, so that the end, once seen, stays the end.
int Escaped(coloredtext_t& it, int character) {
    static const uint8_t end = 0;
    if (character == 0) it.cursor = &end;
    return character;
}

// The highlight bit is added here, so characters from ^U and ^{ escapes do not get it.
int Plain(coloredtext_t& it) {
    return *it.cursor++ | it.alternate;
}

// Reads ^{hex}: "^{41}" gives 'A'. The closing brace is optional, and the first character that is
// no digit ends the number. With no digits the value is 0, which maps to '?'.
int BracedCodePoint(coloredtext_t& it) {
    it.cursor += 2;
    if (!*it.cursor) return '?';
    uint32_t v = 0;
    for (int digit; (digit = HexDigit(*it.cursor)) >= 0; ++it.cursor) v = (v << 4) | static_cast<uint32_t>(digit);
    if (*it.cursor == '}') ++it.cursor;
    return Escaped(it, MapCodePoint(v));
}

}  // namespace

coloredtext_t PR_BeginColoredText(const char* text, const float base[4]) {
    coloredtext_t it{};
    it.cursor = reinterpret_cast<const uint8_t*>(text);
    if (*it.cursor == 1 || *it.cursor == 2) {
        it.alternate = 0x80;
        ++it.cursor;
    }
    for (int c = 0; c < 4; ++c) it.base[c] = it.colour[c] = base[c];
    return it;
}

// Applies codes and goes round again until there is a character to show, so one call may consume
// several codes. An incomplete or unknown code falls through to the last branch, where the caret
// itself is shown and the text after it is read as usual.
int PR_NextColoredChar(coloredtext_t& it) {
    for (;;) {
        const uint8_t* p = it.cursor;
        if (!*p) return 0;
        // With extensions switched off the caret has no meaning and is shown like other
        // characters.
        if (*p != '^' || pr_checkextension.value == 0) return Plain(it);
        const uint8_t code = p[1];
        if (code >= '0' && code <= '9') {
            for (int c = 0; c < 4; ++c) it.colour[c] = it.base[c] * colour_codes[code - '0'][c];
            it.cursor += 2;
        } else if (code == 'b' || code == 'r' || code == 's') {
            it.cursor += 2;
        } else if (code == 'h') {
            // Toggles between full and half of the base alpha: from 0.8 to 0.4, and back on the
            // next ^h. Any other alpha, such as that left by ^8 on a different base, is compared
            // in the same way.
            it.colour[3] = it.colour[3] == it.base[3] * 0.5f ? it.base[3] : it.base[3] * 0.5f;
            it.cursor += 2;
        } else if (code == 'x' && AreHex(p + 2, 3)) {
            // Each digit is a fraction of 15 of the base: ^xF80 gives 1, 8/15 and 0 times red,
            // green and blue. Alpha is kept.
            for (int c = 0; c < 3; ++c) it.colour[c] = HexDigit(p[2 + c]) * it.base[c] / 15;
            it.cursor += 5;
        } else if (code == '&' && IsColourPairChar(p[2]) && IsColourPairChar(p[3])) {
            // The pair is skipped without any effect on the colour.
            it.cursor += 4;
        } else if (code == 'a' || code == 'm') {
            it.alternate ^= 0x80;
            it.cursor += 2;
        } else if (code == 'd') {
            for (int c = 0; c < 4; ++c) it.colour[c] = it.base[c];
            it.alternate = 0;
            it.cursor += 2;
        } else if (code == '^') {
            it.cursor += 2;
            return '^' | it.alternate;
        } else if (code == 'U' && AreHex(p + 2, 4)) {
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i) v = (v << 4) | static_cast<uint32_t>(HexDigit(p[2 + i]));
            it.cursor += 6;
            return Escaped(it, MapCodePoint(v));
        } else if (code == '{') {
            return BracedCodePoint(it);
        } else {
            return Plain(it);
        }
    }
}

void PF_strlennocol() {
    coloredtext_t it = PR_BeginColoredText(PF_String(0), black);
    int count = 0;
    while (PR_NextColoredChar(it)) ++count;
    PF_ReturnFloat(static_cast<float>(count));
}

void PF_strdecolorize() {
    coloredtext_t it = PR_BeginColoredText(PF_String(0), black);
    char* out = PR_GetTempString();
    int length = 0;
    // The length is tested first, which keeps the last byte of the buffer for the terminator.
    for (int c; length < PR_TEMPSTRING_SIZE - 1 && (c = PR_NextColoredChar(it));) out[length++] = static_cast<char>(c);
    out[length] = 0;
    PF_ReturnText(out);
}
