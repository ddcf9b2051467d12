// Key events: which keys are down, and where each press or release goes: the console line, the chat line, the
// menu or the key's binding, by the key destination. The SDL event pump and the controller code call Key_Event
// with plain key numbers; nothing here needs SDL.
#pragma once

#include "client/key_names.h"

enum keydest_t : int {
    KEYDEST_GAME = 0,
    KEYDEST_CONSOLE = 1,
    KEYDEST_MESSAGE = 2,  // the chat line
    KEYDEST_MENU = 3,
};

extern keydest_t key_dest;
extern int keyisdown[MAX_KEYS];
extern bool consolekey[MAX_KEYS];  // keys that edit the console line
extern bool menukey[MAX_KEYS];     // keys that run their binding even inside a menu

// While capturing, the next key press and typed character are only recorded, for the modal message box.
extern bool key_capturing;
extern int key_captured;           // -1 until a key was pressed
extern int key_capturedcharacter;  // -1 until a character was typed

// A press (`down` not 0) or release of a key; numbers outside 0-255 are ignored.
void Key_Event(int key, int down);
// Releases every key that is down, in ascending order, which also ends their "+" actions.
void Key_ReleaseAll();
// Whether typed text should reach the client as text now.
bool Key_WantsTextInput();
// Once at start-up for a client, before the console: reads the history, fills the key tables and registers the
// key and console-line commands.
void Key_Init();
