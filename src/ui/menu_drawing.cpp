/*
 * Turns the menus' text, cursors, title bars and boxes into single character and picture calls on
 * `menu_output`. The Render functions adapt the renderer to that table, looking pictures up by
 * path through one cached loader with one set of flags. Animation comes from `realtime`, so
 * nothing here keeps state between frames.
 */
#include "ui/menu_drawing.h"

#include <cstdio>

#include "audio/mixer.h"
#include "audio/sound.h"
#include "core/host_state.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/pictures.h"
#include "render/textures.h"

namespace {

constexpr uint32_t MENU_PIC_FLAGS = TEXFLAG_ALPHA | TEXFLAG_NOPICMIP | TEXFLAG_PAD;

kpic_t* CachePic(const char* path) {
    return Draw_CachePic(path, MENU_PIC_FLAGS);
}

void RenderPic(int x, int y, const char* path) {
    Draw_Pic(x, y, CachePic(path), 1, false);
}

int RenderPicWidth(const char* path) {
    return CachePic(path)->width;
}

void Print(int x, int y, const char* text, int offset) {
    // The cast keeps characters above 127 from going negative where char is signed. 'A' (65) with
    // offset 128 draws character 193.
    for (int i = 0; text[i]; i++) menu_output.Character(x + 8 * i, y, static_cast<unsigned char>(text[i]) + offset);
}

void RenderRecolourPic(const char* path, int top, int bottom) {
    TexMgr_ReloadImage(CachePic(path)->texture, top, bottom);
}

int Blink(int rate_per_second) {
    // Flips once per 1/rate second: at rate 4, time 1.30 gives 5 and so 1, while time 1.50 gives 6
    // and so 0.
    return static_cast<int>(realtime * rate_per_second) & 1;
}

}  // namespace

const menuoutput_t menu_output_default = {
    .SetCanvas = GL_SetCanvas,
    .Pic = RenderPic,
    .PicWidth = RenderPicWidth,
    .Character = Draw_Character,
    .FadeScreen = Draw_FadeScreen,
    .ConsoleBackground = Draw_ConsoleBackground,
    .LocalSound = S_LocalSound,
    .ExtraUpdate = S_ExtraUpdate,
    .RecolourPic = RenderRecolourPic,
};

// A separate copy, so replacing entries here leaves the default available for restoring.
menuoutput_t menu_output = menu_output_default;

void M_PrintAlt(int x, int y, const char* text) {
    Print(x, y, text, 128);
}

void M_PrintPlain(int x, int y, const char* text) {
    Print(x, y, text, 0);
}

void M_DrawCursor(int x, int y) {
    menu_output.Character(x, y, 12 + Blink(4));
}

void M_DrawTextCursor(int x, int y) {
    menu_output.Character(x, y, 10 + Blink(4));
}

void M_DrawPic(int x, int y, const char* path) {
    menu_output.Pic(x, y, path);
}

void M_DrawCentredPic(int y, const char* path) {
    // A picture 100 wide starts at x = 110; one wider than 320 starts at a negative x.
    menu_output.Pic((320 - menu_output.PicWidth(path)) / 2, y, path);
}

void M_DrawTitle(const char* path) {
    M_DrawPic(16, 4, "gfx/kplaque.lmp");
    M_DrawCentredPic(4, path);
}

void M_DrawPictureMenu(const char* title, const char* items, int cursor) {
    M_DrawTitle(title);
    M_DrawPic(72, 32, items);
    M_DrawPictureMenuDot(54, 32 + cursor * 20);
}

void M_DrawPictureMenuDot(int x, int y) {
    char dot[32];
    // Ten steps a second through pictures 1 to 6, so one turn takes 0.6 seconds.
    std::snprintf(dot, sizeof(dot), "gfx/menudot%i.lmp", static_cast<int>(realtime * 10) % 6 + 1);
    M_DrawPic(x, y, dot);
}

void M_DrawTextBox(int x, int y, int width, int lines) {
    int cx = x;
    M_DrawPic(cx, y, "gfx/box_tl.lmp");
    for (int k = 1; k <= lines; k++) M_DrawPic(cx, y + 8 * k, "gfx/box_ml.lmp");
    M_DrawPic(cx, y + 8 * (lines + 1), "gfx/box_bl.lmp");

    cx += 8;
    // Middle pieces cover two character columns, so an odd width is rounded up: 17 draws 9 pieces,
    // room for 18 characters. At x = 56 and width 24, the right edge piece starts at 256.
    for (int remaining = width; remaining > 0; remaining -= 2, cx += 16) {
        M_DrawPic(cx, y, "gfx/box_tm.lmp");
        for (int k = 1; k <= lines; k++) M_DrawPic(cx, y + 8 * k, k == 1 ? "gfx/box_mm.lmp" : "gfx/box_mm2.lmp");
        M_DrawPic(cx, y + 8 * (lines + 1), "gfx/box_bm.lmp");
    }

    M_DrawPic(cx, y, "gfx/box_tr.lmp");
    for (int k = 1; k <= lines; k++) M_DrawPic(cx, y + 8 * k, "gfx/box_mr.lmp");
    M_DrawPic(cx, y + 8 * (lines + 1), "gfx/box_br.lmp");
}
