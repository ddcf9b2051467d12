// How the menus draw: text in the menus' alternate or plain characters, blinking cursors, title bars, picture
// menus and the framed text box, all on the menu canvas in its 320 x 200 space. Every draw and sound goes through
// `menu_output`, which reaches the renderer and the mixer; tests put a recorder in its place.
#pragma once

struct menuoutput_t {
    void (*SetCanvas)(int canvas);
    void (*Pic)(int x, int y, const char* path);  // a missing picture is fatal
    int (*PicWidth)(const char* path);
    void (*Character)(int x, int y, int character);
    void (*FadeScreen)();
    void (*ConsoleBackground)();
    void (*LocalSound)(const char* name);
    void (*ExtraUpdate)();  // an extra sound mix during slow drawing
    // Recolours a picture file's texture to a player's shirt and pants colours; null leaves it alone.
    void (*RecolourPic)(const char* path, int top, int bottom);
};

extern menuoutput_t menu_output;

// The real renderer and mixer; `menu_output` starts as this.
extern const menuoutput_t menu_output_default;

inline constexpr const char* MENU_SOUND_MOVE = "misc/menu1.wav";
inline constexpr const char* MENU_SOUND_CHOOSE = "misc/menu2.wav";
inline constexpr const char* MENU_SOUND_ADJUST = "misc/menu3.wav";

// Each character at x + 8 i, from the alternate character set (128 added).
void M_PrintAlt(int x, int y, const char* text);
// The same in the plain characters.
void M_PrintPlain(int x, int y, const char* text);
// The row cursor, which alternates characters 12 and 13 four times a second.
void M_DrawCursor(int x, int y);
// The text-entry cursor, 10 and 11.
void M_DrawTextCursor(int x, int y);
void M_DrawPic(int x, int y, const char* path);
// A picture centred across the 320 columns.
void M_DrawCentredPic(int y, const char* path);
// The plaque at the left and the menu's title centred at the top.
void M_DrawTitle(const char* path);
// A menu of one picture of items, with the spinning dot before the row of the cursor.
void M_DrawPictureMenu(const char* title, const char* items, int cursor);
// The spinning dot that marks the row of a picture menu.
void M_DrawPictureMenuDot(int x, int y);
// A frame of `width` columns of 8 pixels around `lines` lines of text, its inside starting at (x + 8, y + 8).
void M_DrawTextBox(int x, int y, int width, int lines);
