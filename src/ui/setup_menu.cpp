/*
 * Edits working copies of the two names and the two colours, and sends them on when Accept Changes
 * is chosen. M_MenuSetup_f fills the copies from the console variables and remembers the starting
 * colours, the key and character handlers change them, and Accept sends what differs. A back key
 * leaves without calling Accept, so the edits are dropped. m_setup_cursor ties the parts together:
 * it selects the field to edit, the value to step and the place of the drawn cursor.
 */
#include "ui/setup_menu.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "client/key_names.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "core/numbers.h"
#include "ui/menu.h"
#include "ui/menu_drawing.h"
#include "ui/multiplayer_menu.h"

int m_setup_cursor = 4;
char m_setup_hostname[256];
char m_setup_name[256];
int m_setup_top;
int m_setup_bottom;

namespace {

constexpr int SETUP_ITEMS = 5;
constexpr int COLOUR_MAX = 13;
// Heights of the rows as M_Setup_Draw prints them, indexed by m_setup_cursor. Moving a row there
// means changing its entry here.
constexpr int cursor_y[SETUP_ITEMS] = {40, 56, 80, 104, 140};
enum : int { SETUP_HOSTNAME, SETUP_NAME, SETUP_TOP, SETUP_BOTTOM, SETUP_ACCEPT };

int m_setup_oldtop;
int m_setup_oldbottom;
// The colours last given to the player picture; -2 before the first draw.
int applied_top = -2;
int applied_bottom = -2;

// Returns null on the colour and accept rows, which is how typing, backspace and the text cursor
// are ignored there.
char* EditedField() {
    if (m_setup_cursor == SETUP_HOSTNAME) return m_setup_hostname;
    if (m_setup_cursor == SETUP_NAME) return m_setup_name;
    return nullptr;
}

void SetText(char (&field)[256], const char* text) {
    std::snprintf(field, sizeof(field), "%s", text);
}

// May leave a colour one step out of range. M_Setup_Key calls WrapColours afterwards, so 13 + 1
// becomes 0 and 0 - 1 becomes 13.
void ChangeColour(int step) {
    if (m_setup_cursor != SETUP_TOP && m_setup_cursor != SETUP_BOTTOM) return;
    menu_output.LocalSound(MENU_SOUND_ADJUST);
    (m_setup_cursor == SETUP_TOP ? m_setup_top : m_setup_bottom) += step;
}

void Accept() {
    if (std::strcmp(m_setup_name, Cvar_VariableString("_cl_name")) != 0) {
        // Large enough for the longest stored name: 255 characters plus the command word, quotes,
        // newline and terminator.
        char command[300];
        std::snprintf(command, sizeof(command), "name \"%s\"\n", m_setup_name);
        Cbuf_AddText(command);
    }
    if (std::strcmp(m_setup_hostname, Cvar_VariableString("hostname")) != 0) Cvar_Set("hostname", m_setup_hostname);
    if (m_setup_top != m_setup_oldtop || m_setup_bottom != m_setup_oldbottom) {
        char command[32];
        std::snprintf(command, sizeof(command), "color %i %i\n", m_setup_top, m_setup_bottom);
        Cbuf_AddText(command);
    }
    m_sound_pending = true;
    M_MenuMultiPlayer_f();
}

void WrapColours() {
    for (int* colour : {&m_setup_top, &m_setup_bottom}) {
        if (*colour > COLOUR_MAX) *colour = 0;
        if (*colour < 0) *colour = COLOUR_MAX;
    }
}

}  // namespace

void M_MenuSetup_f() {
    M_EnterMenu(MENU_SETUP);
    SetText(m_setup_name, Cvar_VariableString("_cl_name"));
    SetText(m_setup_hostname, Cvar_VariableString("hostname"));
    const int colour = FloatToInt<int>(Cvar_VariableValue("_cl_color"));
    // The shirt colour is in the bits above the low four and the pants colour in the low four: 77
    // gives 4 and 13.
    m_setup_top = m_setup_oldtop = colour >> 4;
    m_setup_bottom = m_setup_oldbottom = colour & 15;
}

void M_Setup_Draw() {
    M_DrawTitle("gfx/p_multi.lmp");
    M_PrintAlt(64, 40, "Hostname");
    M_DrawTextBox(160, 32, 16, 1);
    M_PrintAlt(168, 40, m_setup_hostname);
    M_PrintAlt(64, 56, "Your name");
    M_DrawTextBox(160, 48, 16, 1);
    M_PrintAlt(168, 56, m_setup_name);
    M_PrintAlt(64, 80, "Shirt color");
    M_PrintAlt(64, 104, "Pants color");
    M_DrawTextBox(64, 132, 14, 1);
    M_PrintAlt(72, 140, "Accept Changes");
    M_DrawPic(160, 64, "gfx/bigbox.lmp");
    // Recolours when a colour differs from the last one applied, not on each frame, and before the
    // picture is drawn below.
    if (m_setup_top != applied_top || m_setup_bottom != applied_bottom) {
        if (menu_output.RecolourPic) menu_output.RecolourPic("gfx/menuplyr.lmp", m_setup_top, m_setup_bottom);
        applied_top = m_setup_top;
        applied_bottom = m_setup_bottom;
    }
    M_DrawPic(172, 72, "gfx/menuplyr.lmp");
    M_DrawCursor(56, cursor_y[m_setup_cursor]);
    if (const char* field = EditedField())
        M_DrawTextCursor(168 + 8 * static_cast<int>(std::strlen(field)), cursor_y[m_setup_cursor]);
}

void M_Setup_Key(int key) {
    if (M_IsBackKey(key)) {
        M_MenuMultiPlayer_f();
    } else if (M_IsChooseKey(key)) {
        if (m_setup_cursor == SETUP_ACCEPT) {
            Accept();
        } else {
            // Enter steps a colour like the right arrow; on the two text rows ChangeColour returns
            // at once.
            ChangeColour(1);
        }
    } else if (key == K_BACKSPACE) {
        if (char* field = EditedField()) {
            // An empty field must be skipped, as length - 1 would index outside the array.
            if (const size_t length = std::strlen(field)) field[length - 1] = 0;
        }
    } else if (key == K_UPARROW || key == K_DOWNARROW) {
        menu_output.LocalSound(MENU_SOUND_MOVE);
        m_setup_cursor = M_WrapCursor(m_setup_cursor, key == K_UPARROW ? -1 : 1, SETUP_ITEMS);
    } else if (key == K_LEFTARROW || key == K_RIGHTARROW) {
        ChangeColour(key == K_LEFTARROW ? -1 : 1);
    }
    WrapColours();
}

void M_Setup_Char(int character) {
    char* field = EditedField();
    if (!field) return;
    // A double quote would end the quoted name in the queued "name" command and let the rest run as commands.
    if (character == '"' || character < 32 || character > 255) return;
    const size_t length = std::strlen(field);
    // The limit applies to typing alone: a longer name loaded from the console variable is kept
    // and can still be shortened with backspace.
    if (length >= SETUP_TEXT_MAX) return;
    field[length] = static_cast<char>(character);
    field[length + 1] = 0;
}

bool M_Setup_WantsText() {
    return m_setup_cursor == SETUP_HOSTNAME || m_setup_cursor == SETUP_NAME;
}
