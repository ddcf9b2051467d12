/*
 * Handles the main and single-player menus, which move a cursor over a picture of their items, and
 * the help pages. A key goes back, moves the cursor or page, or chooses an item; a choice opens
 * another menu or, for a new game, queues console commands. Nothing here resets the two cursors
 * when a menu opens, while help starts at its first page.
 */
#include "ui/main_menu.h"

#include <cstdio>

#include "client/hooks.h"
#include "client/key_names.h"
#include "core/cmd_buffer.h"
#include "core/filesystem.h"
#include "ui/menu.h"
#include "ui/menu_drawing.h"
#include "ui/menu_hooks.h"
#include "ui/multiplayer_menu.h"
#include "ui/options_menu.h"
#include "ui/quit_menu.h"
#include "ui/save_menus.h"

int m_main_cursor = 0;
int m_single_cursor = 0;
int m_help_page = 0;

namespace {

constexpr int MAIN_ITEMS = 5;
constexpr int SINGLE_ITEMS = 3;
constexpr int HELP_PAGES = 6;

// The values are cursor rows, so their order must match the order of the items in the menu
// picture.
enum : int { MAIN_SINGLEPLAYER, MAIN_MULTIPLAYER, MAIN_OPTIONS, MAIN_HELP, MAIN_QUIT };
enum : int { SINGLE_NEWGAME, SINGLE_LOAD, SINGLE_SAVE };

void MoveCursor(int& cursor, int step, int count) {
    menu_output.LocalSound(MENU_SOUND_MOVE);
    cursor = M_WrapCursor(cursor, step, count);
}

// Back out of the main menu: the attract loop, stopped when the menu opened, goes on where it was.
void LeaveMainMenu() {
    M_LeaveMenus();
    // The position is restored before NextDemo carries the loop on. A saved -1 means there is no
    // loop to resume, and a demo or connection already running is left alone.
    menu_hooks.SetDemoLoopPosition(m_demonum_saved);
    const bool loop_wanted = ombrmode || menu_hooks.StartDemos();
    if (loop_wanted && m_demonum_saved != -1 && !client_hooks.PlayingDemo() && !client_hooks.Connected())
        menu_hooks.NextDemo();
}

void ChooseMain() {
    m_sound_pending = true;
    switch (m_main_cursor) {
        case MAIN_SINGLEPLAYER: M_MenuSinglePlayer_f(); return;
        case MAIN_MULTIPLAYER: M_MenuMultiPlayer_f(); return;
        case MAIN_OPTIONS: M_MenuOptions_f(); return;
        case MAIN_HELP: M_MenuHelp_f(); return;
        case MAIN_QUIT: M_MenuQuit_f(); return;
    }
}

void NewGame() {
    m_sound_pending = true;
    const bool running = menu_hooks.ServerActive();
    // Asked only while a server runs; a refusal returns before the menu is closed or a command is
    // queued.
    if (running && !menu_hooks.ModalMessage("Are you sure you want to\nstart a new game?\n", 0)) return;
    M_ReturnToGame();
    if (running) Cbuf_AddText("disconnect\n");
    // The order matters: a running game is disconnected first, and the player count and game modes
    // are set before the map starts.
    Cbuf_AddText("maxplayers 1\n");
    Cbuf_AddText("deathmatch 0\n");
    Cbuf_AddText("coop 0\n");
    Cbuf_AddText("map start\n");
}

void ChooseSinglePlayer() {
    switch (m_single_cursor) {
        case SINGLE_NEWGAME: NewGame(); return;
        case SINGLE_LOAD: M_MenuLoad_f(); return;
        case SINGLE_SAVE: M_MenuSave_f(); return;
    }
}

void TurnPage(int step) {
    m_sound_pending = true;
    // With six pages, a step on from 5 gives 0 and a step back from 0 gives 5.
    m_help_page = M_WrapCursor(m_help_page, step, HELP_PAGES);
}

}  // namespace

void M_MenuSinglePlayer_f() {
    M_EnterMenu(MENU_SINGLEPLAYER);
}

void M_MenuHelp_f() {
    M_EnterMenu(MENU_HELP);
    m_help_page = 0;
}

void M_Main_Draw() {
    M_DrawPictureMenu("gfx/ttl_main.lmp", "gfx/mainmenu.lmp", m_main_cursor);
}

void M_Main_Key(int key) {
    if (M_IsBackKey(key)) {
        LeaveMainMenu();
    } else if (M_IsChooseKey(key)) {
        ChooseMain();
    } else if (key == K_UPARROW) {
        MoveCursor(m_main_cursor, -1, MAIN_ITEMS);
    } else if (key == K_DOWNARROW) {
        MoveCursor(m_main_cursor, 1, MAIN_ITEMS);
    }
}

void M_SinglePlayer_Draw() {
    M_DrawPictureMenu("gfx/ttl_sgl.lmp", "gfx/sp_menu.lmp", m_single_cursor);
}

void M_SinglePlayer_Key(int key) {
    if (M_IsBackKey(key)) {
        M_MenuMain_f();
    } else if (M_IsChooseKey(key)) {
        ChooseSinglePlayer();
    } else if (key == K_UPARROW) {
        MoveCursor(m_single_cursor, -1, SINGLE_ITEMS);
    } else if (key == K_DOWNARROW) {
        MoveCursor(m_single_cursor, 1, SINGLE_ITEMS);
    }
}

void M_Help_Draw() {
    char path[32];
    // The page number is also the file number: 0..5 pick help0 to help5.
    std::snprintf(path, sizeof(path), "gfx/help%i.lmp", m_help_page);
    M_DrawPic(0, 0, path);
}

void M_Help_Key(int key) {
    if (M_IsBackKey(key)) {
        M_MenuMain_f();
    } else if (key == K_UPARROW || key == K_RIGHTARROW) {
        TurnPage(1);
    } else if (key == K_DOWNARROW || key == K_LEFTARROW) {
        TurnPage(-1);
    }
}
