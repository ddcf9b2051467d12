// The menu state machine: which menu is open, where keys and typed characters go while the menus have the keys,
// and the one drawing call per frame. Each menu has a drawing and a key procedure in the table of menu.cpp;
// choosing an entry opens another menu or queues console commands into the command buffer.
#pragma once

enum menustate_t : int {
    MENU_NONE = 0,
    MENU_MAIN = 1,
    MENU_SINGLEPLAYER = 2,
    MENU_LOAD = 3,
    MENU_SAVE = 4,
    MENU_MULTIPLAYER = 5,
    MENU_SETUP = 6,
    MENU_NET = 7,
    MENU_OPTIONS = 8,
    MENU_VIDEO = 9,
    MENU_KEYS = 10,
    MENU_HELP = 11,
    MENU_QUIT = 12,
    MENU_LANCONFIG = 13,
    MENU_GAMEOPTIONS = 14,
    MENU_SEARCH = 15,
    MENU_SERVERLIST = 16,
};
constexpr int MENU_STATE_COUNT = 17;

// The video layer's menu, installed by it; without an open procedure `menu_video` does nothing.
struct videomenuhooks_t {
    void (*Open)();
    void (*Draw)();
    void (*Key)(int key);
};
extern videomenuhooks_t video_menu_hooks;

extern menustate_t m_state;
extern bool m_sound_pending;  // the next drawn frame plays the "enter or choose" sound
extern bool m_redraw_behind;  // the quit box draws the menu behind it once, without fading the screen again
extern int m_demonum_saved;   // the demo-loop position when the main menu opened from outside the menus

// A connect that a menu started and that fails reopens `m_connect_return_state` with the reason shown.
extern menustate_t m_connect_return_state;
extern bool m_connect_return_on_error;
extern char m_connect_failure_text[32];

// Client only, at start-up: the menu commands.
void M_Init();
// A key press while the menus have the keys.
void M_KeyEvent(int key);
// A typed character while the menus have the keys.
void M_TextInput(int character);
// Whether the open menu's current row takes typed text.
bool M_WantsTextInput();
// Once per screen frame, after the console; draws nothing unless a menu is open and has the keys.
void M_DrawMenu();

void M_ToggleMenu_f();
void M_MenuMain_f();

// Gives the keys to the menus with state `state` and asks for the "enter" sound.
void M_EnterMenu(menustate_t state);
// Gives the keys back to the game with no menu open.
void M_LeaveMenus();
// Keys back to the game with the mouse captured again; the menu state stays as it is, but nothing is drawn.
void M_ReturnToGame();

// Keys that choose an entry and keys that go back: keyboard, keypad and the controller's two face buttons.
bool M_IsChooseKey(int key);
bool M_IsBackKey(int key);
// One step of a cursor over `count` rows, wrapping at both ends.
int M_WrapCursor(int cursor, int step, int count);
