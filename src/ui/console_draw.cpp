/*
 * Draws console text in cells of 8 units on the console canvas, either as the full console or as a
 * few recent lines with the chat prompt. `SCR_DrawConsole` chooses between them by the console's
 * current height. Text lines come from a ring buffer, so line numbers keep growing and are reduced
 * only when a line is read.
 */
#include "ui/console_draw.h"

#include <cstring>

#include "client/console_line.h"
#include "client/key_events.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/pictures.h"
#include "render/screen_state.h"
#include "render/vid_state.h"

const char* con_version_text = "";

namespace {

constexpr int CHAR_SIZE = 8;

// Column k of a console row sits one character in from the left edge.
int ColumnX(int column) {
    return CHAR_SIZE + CHAR_SIZE * column;
}

// `line` must not be negative, as the remainder would then point before the buffer; both callers
// see to that.
void DrawRingLine(int line, int y) {
    const char* text = con_text + (line % con_totallines) * con_linewidth;
    for (int column = 0; column < con_linewidth; ++column)
        Draw_Character(ColumnX(column), y, static_cast<unsigned char>(text[column]));
}

// The edit line scrolls sideways so that the cursor stays inside the console's width.
void DrawEditLine(int y) {
    const char* line = historylines[historyedit];
    // With a width of 40 and the cursor at 40, drawing starts at character 1 and the cursor lands
    // in column 39, the last.
    const int start = linecursor >= con_linewidth ? linecursor - con_linewidth + 1 : 0;
    const int length = static_cast<int>(std::strlen(line));
    for (int i = start; i < length && i - start < con_linewidth; ++i)
        Draw_Character(ColumnX(i - start), y, static_cast<unsigned char>(line[i]));
    // On and off for a quarter of a second each, beginning with on at `lineblinktime`.
    if (FloatToInt<int>((realtime - lineblinktime) * 4) % 2 == 0)
        Draw_Pic(ColumnX(linecursor - start), y, lineinsert ? pic_ins : pic_ovr, 1, false);
}

void DrawVersion(int y) {
    const int length = static_cast<int>(std::strlen(con_version_text));
    for (int i = 0; i < length; ++i)
        Draw_Character(2 * CHAR_SIZE + CHAR_SIZE * (con_linewidth - length + i), y,
                       static_cast<unsigned char>(con_version_text[i]));
}

// The newest four lines, each for `con_notifytime` seconds after it began; returns the row below them.
int DrawNotifyLines(int y) {
    for (int line = con_current - 3; line <= con_current; ++line) {
        if (line < 0) continue;
        // Only four times are kept, reused in turn, which is why no more than four lines can be
        // shown. A time of 0 hides the line.
        const float time = con_times[line % 4];
        if (time == 0 || realtime - time > con_notifytime.value) continue;
        DrawRingLine(line, y);
        y += CHAR_SIZE;
    }
    return y;
}

void DrawChatLine(int y) {
    const char* prompt = chatteam ? "say_team:" : "say:";
    // Counted in cells from the left edge: "say:" fills cells 1 to 4, so the message starts at 6
    // after a gap.
    const int column = chatteam ? 11 : 6;
    Draw_String(CHAR_SIZE, y, prompt);
    // A message longer than the room after the prompt shows its end.
    const int room = con_linewidth - column - 1;
    const int skip = chatlength > room ? chatlength - room : 0;
    int x = column;
    for (int i = skip; i < chatlength; ++i, ++x)
        Draw_Character(x * CHAR_SIZE, y, static_cast<unsigned char>(chatline[i]));
    // Alternates between characters 10 and 11, four changes a second.
    Draw_Character(x * CHAR_SIZE, y, 10 + (FloatToInt<int>(realtime * 4) & 1));
}

}  // namespace

void Con_DrawConsole(int lines) {
    if (lines <= 0) return;
    // Turns window lines into canvas units: 540 of 1080 lines on a canvas 360 high gives 180. That
    // makes 23 rows, starting at 176, of which 21 are text.
    const int visible = lines * vid.conheight / vid.height;
    GL_SetCanvas(CANVAS_CONSOLE);
    Draw_ConsoleBackground();

    // Two rows at the bottom hold the edit line and the version.
    const int rows = (visible + CHAR_SIZE - 1) / CHAR_SIZE;
    int y = vid.conheight - rows * CHAR_SIZE;
    // When scrolled back, two text rows are given up for the row of marks and a gap, so `y` ends
    // at the same place either way.
    const int last = con_backscroll ? con_current - 2 : con_current;
    for (int line = con_current - rows + 3; line <= last; ++line, y += CHAR_SIZE) {
        const int shown = line - con_backscroll;
        DrawRingLine(shown < 0 ? 0 : shown, y);
    }
    if (con_backscroll) {
        for (int column = 0; column < con_linewidth; column += 4) Draw_Character(ColumnX(column), y, '^');
        y += 2 * CHAR_SIZE;
    }
    if (key_dest == KEYDEST_CONSOLE || scr_con_forcedup) DrawEditLine(vid.conheight - 2 * CHAR_SIZE);
    DrawVersion(y + CHAR_SIZE);
}

void SCR_DrawConsole() {
    if (scr_con_current != 0) {
        Con_DrawConsole(FloatToInt<int>(scr_con_current));
        return;
    }
    if (key_dest != KEYDEST_GAME && key_dest != KEYDEST_MESSAGE) return;
    GL_SetCanvas(CANVAS_CONSOLE);
    const int y = DrawNotifyLines(vid.conheight);
    if (key_dest == KEYDEST_MESSAGE) DrawChatLine(y);
}
