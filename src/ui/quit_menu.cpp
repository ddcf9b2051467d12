/*
 * Remembers where the quit box was opened from, so that declining restores that menu or returns to
 * the game. Confirming disconnects the client, shuts the local server down and then ends the
 * program.
 */
#include "ui/quit_menu.h"

#include <algorithm>
#include <cstring>

#include "client/hooks.h"
#include "client/key_events.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "ui/menu_drawing.h"
#include "ui/menu_hooks.h"

bool m_quit_from_menu = false;
menustate_t m_quit_prev_state = MENU_NONE;

namespace {

constexpr const char* QUIT_TITLE = "Halvern 1.13.0";

[[noreturn]] void Quit() {
    key_dest = KEYDEST_CONSOLE;
    menu_hooks.Disconnect();
    menu_hooks.ShutdownServer();
    Sys_Quit();
}

void GoBack() {
    if (m_quit_from_menu) {
        m_state = m_quit_prev_state;
        m_sound_pending = true;
        return;
    }
    M_LeaveMenus();
}

void DrawMenuBehind() {
    // `m_state` is swapped only for the nested draw and must be restored, or the next key would go
    // to the menu behind.
    m_state = m_quit_prev_state;
    m_redraw_behind = true;
    M_DrawMenu();
    m_state = MENU_QUIT;
}

void DrawPrompt() {
    const int length = static_cast<int>(std::strlen(QUIT_TITLE));
    // Ends up even, to fit the box's two-column pieces: a 14-character title gives 16, 17, then
    // 18, and a box from x = 80 to 240.
    int width = std::max(length, 16);
    if (width % 2 == 0) width++;
    width++;
    M_DrawTextBox((38 - width) * 4, 76, width, 4);
    M_PrintAlt((40 - length) * 4, 88, QUIT_TITLE);
    M_PrintPlain(100, 104, "Press y to quit");
}

}  // namespace

void M_MenuQuit_f() {
    // Opening it twice would save MENU_QUIT as the previous state, and DrawMenuBehind would then
    // call itself without end.
    if (m_state == MENU_QUIT) return;
    m_quit_from_menu = key_dest == KEYDEST_MENU;
    m_quit_prev_state = m_state;
    M_EnterMenu(MENU_QUIT);
}

// Without the compatibility mode nobody is asked: the frame that would show the prompt ends the program.
void M_Quit_Draw() {
    if (!ombrmode) Quit();
    if (m_quit_from_menu) DrawMenuBehind();
    DrawPrompt();
}

void M_Quit_Key(int key) {
    if (key == K_ESCAPE) GoBack();
}

void M_Quit_Char(int character) {
    switch (character) {
        case 'n':
        case 'N': GoBack(); return;
        case 'y':
        case 'Y': client_hooks.DeactivateMouse(); Quit();
    }
}
