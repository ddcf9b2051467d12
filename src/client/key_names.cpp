/*
 * Translates between key numbers and the names used in commands and config.cfg. Printable
 * characters stand for themselves in both directions, and the table covers the rest, ended by a
 * row with a null name that both searches stop at.
 */
#include "client/key_names.h"

#include <strings.h>

// Where a number has two rows, the first one names it.
const keynameentry_t keynames[] = {
    {"TAB", K_TAB},
    {"ENTER", K_ENTER},
    {"ESCAPE", K_ESCAPE},
    {"SPACE", K_SPACE},
    {"BACKSPACE", K_BACKSPACE},
    {"UPARROW", K_UPARROW},
    {"DOWNARROW", K_DOWNARROW},
    {"LEFTARROW", K_LEFTARROW},
    {"RIGHTARROW", K_RIGHTARROW},
    {"ALT", K_ALT},
    {"CTRL", K_CTRL},
    {"SHIFT", K_SHIFT},
    {"KP_SLASH", 154},
    {"KP_STAR", 155},
    {"KP_MINUS", 156},
    {"KP_HOME", 157},
    {"KP_UPARROW", 158},
    {"KP_PGUP", 159},
    {"KP_PLUS", 160},
    {"KP_LEFTARROW", 161},
    {"KP_5", 162},
    {"KP_RIGHTARROW", 163},
    {"KP_END", 164},
    {"KP_DOWNARROW", 165},
    {"KP_PGDN", 166},
    {"KP_ENTER", 167},
    {"KP_INS", 168},
    {"KP_DEL", 169},
    {"F1", 135},
    {"F2", 136},
    {"F3", 137},
    {"F4", 138},
    {"F5", 139},
    {"F6", 140},
    {"F7", 141},
    {"F8", 142},
    {"F9", 143},
    {"F10", 144},
    {"F11", 145},
    {"F12", 146},
    {"INS", K_INS},
    {"DEL", K_DEL},
    {"PGDN", K_PGDN},
    {"PGUP", K_PGUP},
    {"HOME", K_HOME},
    {"END", K_END},
    {"COMMAND", K_COMMAND},
    {"MOUSE1", K_MOUSE1},
    {"MOUSE2", K_MOUSE2},
    {"MOUSE3", K_MOUSE3},
    {"MOUSE4", K_MOUSE4},
    {"MOUSE5", K_MOUSE5},
    {"JOY1", 203},
    {"JOY2", 204},
    {"JOY3", 205},
    {"JOY4", 206},
    {"AUX1", 207},
    {"AUX2", 208},
    {"AUX3", 209},
    {"AUX4", 210},
    {"AUX5", 211},
    {"AUX6", 212},
    {"AUX7", 213},
    {"AUX8", 214},
    {"AUX9", 215},
    {"AUX10", 216},
    {"AUX11", 217},
    {"AUX12", 218},
    {"AUX13", 219},
    {"AUX14", 220},
    {"AUX15", 221},
    {"AUX16", 222},
    {"AUX17", 223},
    {"AUX18", 224},
    {"AUX19", 225},
    {"AUX20", 226},
    {"AUX21", 227},
    {"AUX22", 228},
    {"AUX23", 229},
    {"AUX24", 230},
    {"AUX25", 231},
    {"AUX26", 232},
    {"AUX27", 233},
    {"AUX28", 234},
    {"AUX29", 235},
    {"AUX30", 236},
    {"AUX31", 237},
    {"AUX32", 238},
    {"PAUSE", K_PAUSE},
    {"MWHEELUP", K_MWHEELUP},
    {"MWHEELDOWN", K_MWHEELDOWN},
    {"SEMICOLON", 59},
    {"BACKQUOTE", 96},
    {"TILDE", 126},
    {"LTHUMB", 243},
    {"RTHUMB", 244},
    {"LSHOULDER", 245},
    {"RSHOULDER", 246},
    {"ABUTTON", 247},
    {"BBUTTON", 248},
    {"XBUTTON", 249},
    {"YBUTTON", 250},
    {"LTRIGGER", 251},
    {"RTRIGGER", 252},
    {nullptr, 0},
};

// Returns -1 for a null, empty or unknown name. Table names match in any case, but a single
// character is taken as it is: "f1" equals "F1", while "a" gives 97 and "A" gives 65.
int Key_NameToNum(const char* name) {
    if (!name || !name[0]) return -1;
    // Through unsigned char the result stays within 0 to 255; a plain char above 127 could come
    // out negative and be mistaken for -1.
    if (!name[1]) return static_cast<unsigned char>(name[0]);
    for (const keynameentry_t* entry = keynames; entry->name; entry++)
        if (strcasecmp(name, entry->name) == 0) return entry->keynum;
    return -1;
}

// A single-character result lives in a static buffer that the next such call overwrites, so use or
// copy it first.
const char* Key_NumToName(int keynum) {
    static char character[2];
    if (keynum == -1) return "<KEY NOT FOUND>";
    // Characters 33 to 126 never reach the table, so 59 comes back as ";" although "SEMICOLON" is
    // also accepted as input. Space, 32, is left to the table.
    if (keynum > 32 && keynum < 127) {
        character[0] = static_cast<char>(keynum);
        character[1] = '\0';
        return character;
    }
    for (const keynameentry_t* entry = keynames; entry->name; entry++)
        if (entry->keynum == keynum) return entry->name;
    // This placeholder is not a key name: Key_NameToNum answers -1 for it.
    return "<UNKNOWN KEYNUM>";
}
