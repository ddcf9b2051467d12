/*
 * Tracks which keys are down and sends each press to one receiver: the console line, the chat
 * line, the menu or the key's binding. Key_Event is the entry point; it filters repeats and stray
 * releases, updates `keyisdown`, then handles capture, Escape, releases and demo playback before
 * RoutePress looks at `key_dest`. Bindings are not run directly but appended to the command buffer
 * as text.
 */
#include "client/key_events.h"

#include <cstdio>

#include "client/console_line.h"
#include "client/history.h"
#include "client/hooks.h"
#include "client/key_bindings.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/host_state.h"

keydest_t key_dest = KEYDEST_GAME;
int keyisdown[MAX_KEYS] = {};
bool consolekey[MAX_KEYS] = {};
bool menukey[MAX_KEYS] = {};
bool key_capturing = false;
int key_captured = -1;
int key_capturedcharacter = -1;

namespace {

// A binding of 1023 characters with its key number and line end.
constexpr int MAX_COMMAND_TEXT = 1100;

void FillKeyTables() {
    for (int key = 32; key < 127; key++) consolekey[key] = true;
    // The console line does not take these two, so they run their bindings even while the console
    // is open.
    consolekey[static_cast<int>('`')] = false;
    consolekey[static_cast<int>('~')] = false;
    for (int key : {K_TAB, K_ENTER, K_ESCAPE, K_CTRL, K_SHIFT, K_MWHEELUP, K_MWHEELDOWN}) consolekey[key] = true;
    for (int key = K_BACKSPACE; key <= K_RIGHTARROW; key++) consolekey[key] = true;
    for (int key = K_INS; key <= K_KP_DEL; key++) consolekey[key] = true;
    menukey[K_ESCAPE] = true;
    for (int key = K_F1; key <= K_F12; key++) menukey[key] = true;
}

// A "+" command carries its key number, so a press and its release can be matched when two keys
// share an action: "+forward" on key 119 becomes "+forward 119", and EndBinding later sends
// "-forward 119".
void RunBinding(int key) {
    const char* binding = keybinding[key];
    if (!binding) return;
    char text[MAX_COMMAND_TEXT];
    if (binding[0] == '+') {
        std::snprintf(text, sizeof(text), "%s %i\n", binding, key);
    } else {
        std::snprintf(text, sizeof(text), "%s\n", binding);
    }
    Cbuf_AddText(text);
}

// The matching "-" command reaches the buttons in every destination, so an action held when the console or a
// menu opened still ends.
void EndBinding(int key) {
    const char* binding = keybinding[key];
    if (!binding || binding[0] != '+') return;
    char text[MAX_COMMAND_TEXT];
    std::snprintf(text, sizeof(text), "-%s %i\n", binding + 1, key);
    Cbuf_AddText(text);
}

[[noreturn]] void BadKeyDest() {
    Sys_Error("Bad key_dest");
}

void Escape() {
    // Shift+Escape toggles the console whatever the destination.
    if (keyisdown[K_SHIFT]) {
        Con_ToggleConsole_f();
        return;
    }
    switch (key_dest) {
        case KEYDEST_GAME:
        case KEYDEST_CONSOLE: client_hooks.ToggleMenu(); return;
        case KEYDEST_MESSAGE: Key_ChatInput(K_ESCAPE); return;
        case KEYDEST_MENU: client_hooks.MenuKey(K_ESCAPE); return;
    }
    BadKeyDest();
}

void RoutePress(int key) {
    switch (key_dest) {
        case KEYDEST_MENU:
            if (menukey[key]) {
                RunBinding(key);
            } else {
                client_hooks.MenuKey(key);
            }
            return;
        case KEYDEST_CONSOLE:
            if (consolekey[key]) {
                Key_ConsoleInput(key);
            } else {
                RunBinding(key);
            }
            return;
        case KEYDEST_GAME:
            // With the console forced up, editing keys go to its line although the destination is
            // still the game.
            if (client_hooks.ConsoleForcedUp() && consolekey[key]) {
                Key_ConsoleInput(key);
            } else {
                RunBinding(key);
            }
            return;
        case KEYDEST_MESSAGE: Key_ChatInput(key); return;
    }
    BadKeyDest();
}

}  // namespace

void Key_Event(int key, int down) {
    if (key < 0 || key >= MAX_KEYS) return;
    // Returns before the key is marked down, so the release that follows finds nothing to end and
    // is dropped below.
    if (down && (key == K_ENTER || key == K_KP_ENTER) && keyisdown[K_ALT]) {
        client_hooks.ToggleFullscreen();
        return;
    }
    // Repeats pass when the console, chat or menu has the keys, where holding a key should go on
    // editing or moving.
    if (down && keyisdown[key]) {
        if (key_dest == KEYDEST_GAME && !client_hooks.ConsoleForcedUp()) return;  // auto-repeat moves nothing
    } else if (down && key >= K_MOUSE1 && !keybinding[key]) {
        Con_Printf("%s is unbound, hit F4 to set.\n", Key_NumToName(key));
    } else if (!down && !keyisdown[key]) {
        return;
    }
    // Recorded before capture and routing, so the table stays right whoever consumes the event.
    keyisdown[key] = down ? 1 : 0;

    if (key_capturing) {
        if (down) key_captured = key;
        return;
    }
    // Escape never reaches its binding, on press or release.
    if (key == K_ESCAPE) {
        if (down) Escape();
        return;
    }
    // Releases go no further: the console, chat and menu see presses only.
    if (!down) {
        EndBinding(key);
        return;
    }
    // During a demo the editing keys open the menu instead of running bindings; Tab is exempt and
    // keeps its binding.
    if (client_hooks.PlayingDemo() && key_dest == KEYDEST_GAME && consolekey[key] && key != K_TAB) {
        client_hooks.ToggleMenu();
        return;
    }
    RoutePress(key);
}

void Key_ReleaseAll() {
    // Going through Key_Event rather than clearing the table lets EndBinding send the "-"
    // commands.
    for (int key = 0; key < MAX_KEYS; key++)
        if (keyisdown[key]) Key_Event(key, 0);
}

bool Key_WantsTextInput() {
    if (key_capturing) return true;
    switch (key_dest) {
        case KEYDEST_GAME: return client_hooks.ConsoleForcedUp();
        case KEYDEST_CONSOLE:
        case KEYDEST_MESSAGE: return true;
        case KEYDEST_MENU: return client_hooks.MenuWantsText();
    }
    return false;
}

void Key_Init() {
    Key_LoadHistory();
    lineblinktime = realtime;
    // Until the tables are filled, every key pressed in the console would run its binding instead
    // of editing the line.
    FillKeyTables();
    Key_InitBindings();
    Key_InitConsoleLine();
}
