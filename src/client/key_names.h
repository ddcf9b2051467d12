// Key numbers and their names. Every key, mouse button, wheel step and controller button is a number from 0 to
// 255: a printable key is its ASCII character (letters in lower case), the others have the numbers below. Bindings,
// config.cfg and the key menu name keys through this table.
#pragma once

enum : int {
    K_TAB = 9,
    K_ENTER = 13,
    K_ESCAPE = 27,
    K_SPACE = 32,
    K_BACKSPACE = 127,
    K_UPARROW = 128,
    K_DOWNARROW = 129,
    K_LEFTARROW = 130,
    K_RIGHTARROW = 131,
    K_ALT = 132,
    K_CTRL = 133,
    K_SHIFT = 134,
    K_F1 = 135,
    K_F12 = 146,
    K_INS = 147,
    K_DEL = 148,
    K_PGDN = 149,
    K_PGUP = 150,
    K_HOME = 151,
    K_END = 152,
    K_KP_NUMLOCK = 153,
    K_KP_SLASH = 154,
    K_KP_ENTER = 167,
    K_KP_DEL = 169,
    K_COMMAND = 170,
    K_MOUSE1 = 200,
    K_MOUSE2 = 201,
    K_MOUSE3 = 202,
    K_JOY1 = 203,
    K_AUX1 = 207,
    K_AUX32 = 238,
    K_MWHEELUP = 239,
    K_MWHEELDOWN = 240,
    K_MOUSE4 = 241,
    K_MOUSE5 = 242,
    K_LTHUMB = 243,
    K_RTRIGGER = 252,
    K_PAUSE = 255,
};

constexpr int MAX_KEYS = 256;

struct keynameentry_t {
    const char* name;
    int keynum;
};

// The named keys, ended by a row without a name.
extern const keynameentry_t keynames[];

// -1 for an absent or empty name, or one no row holds. One character names the key of its byte; longer names are
// looked up ignoring the case of ASCII letters.
int Key_NameToNum(const char* name);
// "<KEY NOT FOUND>" for -1; a character key's name lives in one buffer that the next call overwrites.
const char* Key_NumToName(int keynum);
