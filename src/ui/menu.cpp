/*
 * Routes each key press, typed character and frame to the menu that `m_state` selects, using the
 * state's value as the index into a table of draw and key procedures. Opening a menu goes through
 * M_EnterMenu, which changes `key_dest` and `m_state` together and requests a sound; M_DrawMenu
 * later plays it once. Closing sets `key_dest` back to the game, and drawing stops because
 * M_DrawMenu checks both variables. The quit box re-enters M_DrawMenu to show the menu behind it,
 * so the drawing path must tolerate one nested call.
 */
#include "ui/menu.h"

#include "client/console_line.h"
#include "client/hooks.h"
#include "client/key_events.h"
#include "core/cmd.h"
#include "render/canvas.h"
#include "ui/game_options_menu.h"
#include "ui/keys_menu.h"
#include "ui/lan_menu.h"
#include "ui/main_menu.h"
#include "ui/menu_drawing.h"
#include "ui/menu_hooks.h"
#include "ui/multiplayer_menu.h"
#include "ui/options_menu.h"
#include "ui/quit_menu.h"
#include "ui/save_menus.h"
#include "ui/server_list_menu.h"
#include "ui/setup_menu.h"

videomenuhooks_t video_menu_hooks = {};

menustate_t m_state = MENU_NONE;
bool m_sound_pending = false;
bool m_redraw_behind = false;
int m_demonum_saved = -1;

menustate_t m_connect_return_state = MENU_NONE;
bool m_connect_return_on_error = false;
char m_connect_failure_text[32] = {};

namespace {

constexpr int K_ABUTTON = 247;
constexpr int K_BBUTTON = 248;

struct menupage_t {
    void (*Draw)();
    void (*Key)(int key);
};

void VideoDraw() {
    // The page table is const and holds this wrapper, so a hook installed after start-up takes
    // effect on the next call.
    if (video_menu_hooks.Draw) video_menu_hooks.Draw();
}

void VideoKey(int key) {
    if (video_menu_hooks.Key) video_menu_hooks.Key(key);
}

// In the order of menustate_t; a state whose menu is not here draws nothing and ignores keys.
const menupage_t menu_pages[MENU_STATE_COUNT] = {
    {nullptr, nullptr},                         // MENU_NONE
    {M_Main_Draw, M_Main_Key},                  // MENU_MAIN
    {M_SinglePlayer_Draw, M_SinglePlayer_Key},  // MENU_SINGLEPLAYER
    {M_Load_Draw, M_Load_Key},                  // MENU_LOAD
    {M_Save_Draw, M_Save_Key},                  // MENU_SAVE
    {M_MultiPlayer_Draw, M_MultiPlayer_Key},    // MENU_MULTIPLAYER
    {M_Setup_Draw, M_Setup_Key},                // MENU_SETUP
    {M_Net_Draw, M_Net_Key},                    // MENU_NET
    {M_Options_Draw, M_Options_Key},            // MENU_OPTIONS
    {VideoDraw, VideoKey},                      // MENU_VIDEO
    {M_Keys_Draw, M_Keys_Key},                  // MENU_KEYS
    {M_Help_Draw, M_Help_Key},                  // MENU_HELP
    {M_Quit_Draw, M_Quit_Key},                  // MENU_QUIT
    {M_LanConfig_Draw, M_LanConfig_Key},        // MENU_LANCONFIG
    {M_GameOptions_Draw, M_GameOptions_Key},    // MENU_GAMEOPTIONS
    {M_Search_Draw, nullptr},                   // MENU_SEARCH
    {M_ServerList_Draw, M_ServerList_Key},      // MENU_SERVERLIST
};

const menupage_t& CurrentPage() {
    static constexpr menupage_t none = {nullptr, nullptr};
    // `m_state` is a writable global used as an array index, so values outside the table get an
    // empty page. Callers then need only test the procedure for null.
    if (m_state < 0 || m_state >= MENU_STATE_COUNT) return none;
    return menu_pages[m_state];
}

void MenuVideo_f() {
    if (video_menu_hooks.Open) video_menu_hooks.Open();
}

// Registered so that `menu_credits` is a known command; it does nothing.
void MenuCredits_f() {}

// The menu behind the darkened game: the console's background when the console is partly down.
void DrawBackground() {
    // Set by the quit box just before its nested M_DrawMenu call. The outer call has already faded
    // the screen, and a second fade would darken it further; clearing the flag here lets the next
    // frame fade again.
    if (m_redraw_behind) {
        m_redraw_behind = false;
        return;
    }
    if (client_hooks.ConsoleHeight() != 0) {
        menu_output.ConsoleBackground();
        menu_output.ExtraUpdate();
    }
    menu_output.FadeScreen();
}

}  // namespace

bool M_IsChooseKey(int key) {
    return key == K_ENTER || key == K_KP_ENTER || key == K_ABUTTON;
}

bool M_IsBackKey(int key) {
    return key == K_ESCAPE || key == K_BBUTTON;
}

// Going past an end lands on the opposite end row, not on a remainder. With 3 rows, 2 + 1 gives 0
// and 0 - 1 gives 2. A cursor of -1 stepped by 1 gives 0, which M_OpenNetMenu relies on.
int M_WrapCursor(int cursor, int step, int count) {
    cursor += step;
    if (cursor < 0) return count - 1;
    if (cursor >= count) return 0;
    return cursor;
}

void M_EnterMenu(menustate_t state) {
    client_hooks.DeactivateMouse();
    key_dest = KEYDEST_MENU;
    m_state = state;
    m_sound_pending = true;
}

void M_LeaveMenus() {
    client_hooks.ActivateMouse();
    key_dest = KEYDEST_GAME;
    m_state = MENU_NONE;
}

void M_ReturnToGame() {
    client_hooks.ActivateMouse();
    key_dest = KEYDEST_GAME;
}

void M_ToggleMenu_f() {
    // From a submenu this goes up to the main menu, and only from the main menu does it close the
    // menus. With the console in front it toggles the console instead.
    m_sound_pending = true;
    if (key_dest == KEYDEST_MENU) {
        if (m_state != MENU_MAIN) {
            M_MenuMain_f();
            return;
        }
        M_LeaveMenus();
        return;
    }
    if (key_dest == KEYDEST_CONSOLE) {
        Con_ToggleConsole_f();
        return;
    }
    M_MenuMain_f();
}

void M_MenuMain_f() {
    // Must run before M_EnterMenu changes `key_dest`. Coming back from a submenu skips it, as the
    // loop is already stopped and -1 would overwrite the saved position.
    if (key_dest != KEYDEST_MENU) {
        m_demonum_saved = menu_hooks.DemoLoopPosition();
        menu_hooks.SetDemoLoopPosition(-1);
    }
    M_EnterMenu(MENU_MAIN);
}

void M_KeyEvent(int key) {
    if (void (*key_procedure)(int) = CurrentPage().Key) key_procedure(key);
}

void M_TextInput(int character) {
    if (m_state == MENU_QUIT) M_Quit_Char(character);
    if (m_state == MENU_SETUP) M_Setup_Char(character);
    if (m_state == MENU_LANCONFIG) M_LanConfig_Char(character);
}

bool M_WantsTextInput() {
    // Only `m_state` is consulted, and M_ReturnToGame leaves that unchanged, so the answer is
    // meaningful only while the menus have the keys.
    if (m_state == MENU_SETUP) return M_Setup_WantsText();
    if (m_state == MENU_LANCONFIG) return M_LanConfig_WantsText();
    return m_state == MENU_QUIT;
}

void M_DrawMenu() {
    if (m_state == MENU_NONE || key_dest != KEYDEST_MENU) return;
    DrawBackground();
    menu_output.SetCanvas(CANVAS_MENU);
    if (void (*draw)() = CurrentPage().Draw) draw();
    // Played after the page is drawn, so fetching its pictures does not come between the sound and
    // the visible menu. If a nested call has already played it, the cleared flag keeps the outer
    // call silent.
    if (m_sound_pending) {
        menu_output.LocalSound(MENU_SOUND_CHOOSE);
        m_sound_pending = false;
    }
    menu_output.ExtraUpdate();
}

void M_Init() {
    Cmd_AddCommand("togglemenu", M_ToggleMenu_f);
    Cmd_AddCommand("menu_main", M_MenuMain_f);
    Cmd_AddCommand("menu_singleplayer", M_MenuSinglePlayer_f);
    Cmd_AddCommand("menu_load", M_MenuLoad_f);
    Cmd_AddCommand("menu_save", M_MenuSave_f);
    Cmd_AddCommand("menu_multiplayer", M_MenuMultiPlayer_f);
    Cmd_AddCommand("menu_setup", M_MenuSetup_f);
    Cmd_AddCommand("menu_options", M_MenuOptions_f);
    Cmd_AddCommand("menu_keys", M_MenuKeys_f);
    Cmd_AddCommand("menu_video", MenuVideo_f);
    Cmd_AddCommand("help", M_MenuHelp_f);
    Cmd_AddCommand("menu_quit", M_MenuQuit_f);
    Cmd_AddCommand("menu_credits", MenuCredits_f);
}
