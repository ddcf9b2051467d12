/*
 * Asks a question by drawing one frame with the dialog flag set, then polling in a blocking loop
 * until an answer or the timeout. Input reaches the loop through the key capture globals, which
 * are reset before the first poll and released afterwards on every path out of the loop.
 */
#include "ui/modal_message.h"

#include <cstring>

#include "audio/sound.h"
#include "client/controller.h"
#include "client/input_events.h"
#include "client/key_events.h"
#include "core/host_state.h"
#include "platform/clock.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/screen_state.h"
#include "ui/screen.h"
#include "ui/status_bar.h"

bool scr_drawdialog = false;

namespace {

constexpr int POLL_MILLISECONDS = 16;
// The controller's A and B buttons, which answer yes and no.
constexpr int K_ABUTTON = 247;
constexpr int K_BBUTTON = 248;
constexpr int CHARACTERS_PER_LINE = 40;

void PollEvents() {
    IN_ControllerCommands();
    IN_PumpEvents();
}

const char* dialog_text = "";

void EndCapture() {
    Key_ReleaseAll();
    key_capturing = false;
    IN_UpdateTextInput();
}

}  // namespace

modalinput_t modal_input = {PollEvents, Sys_Sleep};

bool SCR_ModalMessage(const char* text, double timeout) {
    if (host_dedicated) return true;
    // Only the pointer is kept, so the text must stay valid while the frame is drawn.
    dialog_text = text;
    scr_drawdialog = true;
    SCR_UpdateScreen();
    scr_drawdialog = false;
    // The loop below holds up normal frames, so buffered sound is cleared first; otherwise the
    // same stretch could repeat while waiting.
    S_ClearBuffer();

    const double end = Sys_DoubleTime() + timeout;
    Key_ReleaseAll();
    key_capturing = true;
    // -1 matches no answer, so a key left over from an earlier capture cannot answer this
    // question.
    key_captured = -1;
    key_capturedcharacter = -1;
    IN_UpdateTextInput();

    bool timed_out = false;
    int character = -1, key = -1;
    for (;;) {
        modal_input.Poll();
        character = key_capturedcharacter;
        key = key_captured;
        if (character == 'Y' || character == 'y' || character == 'N' || character == 'n') break;
        if (key == K_ESCAPE || key == K_ABUTTON || key == K_BBUTTON) break;
        modal_input.Sleep(POLL_MILLISECONDS);
        // Checked after the poll, so an answer that has already arrived wins over an expired
        // timeout.
        if (timeout != 0 && Sys_DoubleTime() > end) {
            timed_out = true;
            break;
        }
    }
    EndCapture();
    if (timed_out) return false;
    return character == 'Y' || character == 'y' || key == K_ABUTTON;
}

void SCR_DrawDialog() {
    if (scr_con_forcedup) {
        Draw_ConsoleBackground();
    } else {
        Sbar_DrawHud();
    }
    Draw_FadeScreen();
    GL_SetCanvas(CANVAS_MENU);
    // Centred lines as the centre print draws them, all at once.
    int y = 70;
    for (const char* line = dialog_text; *line;) {
        const char* line_end = std::strchr(line, '\n');
        const int length = static_cast<int>(line_end ? line_end - line : std::strlen(line));
        // Longer lines are cut at 40 characters. A 20-character line starts at x = 80; an empty
        // line still moves y down by 8.
        const int shown = length < CHARACTERS_PER_LINE ? length : CHARACTERS_PER_LINE;
        int x = (CHARACTERS_PER_LINE - shown) * 8 / 2;
        for (int i = 0; i < shown; i++, x += 8) Draw_Character(x, y, static_cast<unsigned char>(line[i]));
        y += 8;
        if (!line_end) break;
        line = line_end + 1;
    }
}
