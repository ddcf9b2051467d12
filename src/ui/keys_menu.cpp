/*
 * Shows which keys run each action and lets the player change them. Drawing looks the keys up in
 * keybinding every time, so the list follows the bindings with no copy to refresh. M_Keys_Key
 * works in two modes: normally it moves the cursor, clears a row or starts a grab, and while
 * m_keys_grab is set the next key goes to BindGrabbed, which ends the grab. Both modes act on the
 * row in m_keys_cursor.
 */
#include "ui/keys_menu.h"

#include <cstdio>
#include <cstring>

#include "client/hooks.h"
#include "client/key_bindings.h"
#include "client/key_names.h"
#include "core/cmd_buffer.h"
#include "ui/menu.h"
#include "ui/menu_drawing.h"
#include "ui/options_menu.h"

int m_keys_cursor = 0;
bool m_keys_grab = false;

namespace {

constexpr int MAX_LISTED_KEYS = 3;

struct keyaction_t {
    const char* command;
    const char* label;
};

// The order here is the order on screen. No command may be the beginning of another, or one key
// would count for both rows, and an entry left out would give strlen a null command.
constexpr keyaction_t key_actions[KEYS_ROWS] = {
    {"+attack", "attack"},       {"impulse 10", "next weapon"}, {"impulse 12", "prev weapon"},
    {"+jump", "jump / swim up"}, {"+forward", "walk forward"},  {"+back", "backpedal"},
    {"+left", "turn left"},      {"+right", "turn right"},      {"+speed", "run"},
    {"+moveleft", "step left"},  {"+moveright", "step right"},  {"+strafe", "sidestep"},
    {"+lookup", "look up"},      {"+lookdown", "look down"},    {"centerview", "center view"},
    {"+mlook", "mouse look"},    {"+klook", "keyboard look"},   {"+moveup", "swim up"},
    {"+movedown", "swim down"},
};

bool BoundTo(int key, const char* command) {
    const char* binding = keybinding[key];
    return binding && std::strncmp(binding, command, std::strlen(command)) == 0;
}

struct boundkeys_t {
    int keys[MAX_LISTED_KEYS];
    int count;
};

// The first three keys, in key order, whose bindings begin with the command.
boundkeys_t FindKeys(const char* command) {
    // Slots past `count` hold -1, so callers check `count` before they use a key.
    boundkeys_t found = {{-1, -1, -1}, 0};
    for (int key = 0; key < MAX_KEYS && found.count < MAX_LISTED_KEYS; key++)
        if (BoundTo(key, command)) found.keys[found.count++] = key;
    return found;
}

void DrawRow(int row) {
    const int y = 48 + 8 * row;
    M_PrintAlt(16, y, key_actions[row].label);
    const boundkeys_t bound = FindKeys(key_actions[row].command);
    if (bound.count == 0) {
        M_PrintAlt(140, y, "???");
        return;
    }
    // Characters are 8 units wide: a first name of 4 letters puts "or" at 188 and the second name
    // at 212.
    const char* first = Key_NumToName(bound.keys[0]);
    const int len_a = static_cast<int>(std::strlen(first));
    M_PrintAlt(140, y, first);
    if (bound.count < 2) return;
    M_PrintPlain(156 + 8 * len_a, y, "or");
    const char* second = Key_NumToName(bound.keys[1]);
    const int len_b = static_cast<int>(std::strlen(second));
    M_PrintAlt(180 + 8 * len_a, y, second);
    if (bound.count < 3) return;
    M_PrintPlain(188 + 8 * (len_a + len_b), y, "or");
    M_PrintAlt(212 + 8 * (len_a + len_b), y, Key_NumToName(bound.keys[2]));
}

void BindGrabbed(int key) {
    menu_output.LocalSound(MENU_SOUND_MOVE);
    // Escape and the backquote only cancel the grab, so this menu cannot bind them.
    if (key != K_ESCAPE && key != '`') {
        char text[256];
        std::snprintf(text, sizeof(text), "bind \"%s\" \"%s\"", Key_NumToName(key), key_actions[m_keys_cursor].command);
        Cbuf_InsertText(text);
    }
    m_keys_grab = false;
    client_hooks.DeactivateMouse();
}

void StartGrab() {
    const boundkeys_t bound = FindKeys(key_actions[m_keys_cursor].command);
    menu_output.LocalSound(MENU_SOUND_CHOOSE);
    // The search stops at three, so a count of three means three or more. All of them are unbound
    // before the new key is known, and cancelling the grab does not bring them back.
    if (bound.count == MAX_LISTED_KEYS) M_UnbindCommand(key_actions[m_keys_cursor].command);
    m_keys_grab = true;
    client_hooks.ActivateMouse();
}

void MoveRow(int step) {
    menu_output.LocalSound(MENU_SOUND_MOVE);
    m_keys_cursor = M_WrapCursor(m_keys_cursor, step, KEYS_ROWS);
}

}  // namespace

void M_MenuKeys_f() {
    M_EnterMenu(MENU_KEYS);
}

void M_UnbindCommand(const char* command) {
    // Walks all the keys itself, because FindKeys stops after three.
    for (int key = 0; key < MAX_KEYS; key++)
        if (BoundTo(key, command)) Key_SetBinding(key, nullptr);
}

void M_Keys_Draw() {
    M_DrawCentredPic(4, "gfx/ttl_cstm.lmp");
    if (m_keys_grab) {
        M_PrintAlt(12, 32, "Press a key or button for this action");
    } else {
        M_PrintAlt(18, 32, "Enter to change, backspace to clear");
    }
    for (int row = 0; row < KEYS_ROWS; row++) DrawRow(row);
    if (m_keys_grab) {
        menu_output.Character(130, 48 + 8 * m_keys_cursor, '=');
    } else {
        M_DrawCursor(130, 48 + 8 * m_keys_cursor);
    }
}

void M_Keys_Key(int key) {
    // Must come first: during a grab the arrows, Enter and Backspace are keys to bind, not menu
    // commands.
    if (m_keys_grab) {
        BindGrabbed(key);
        return;
    }
    if (M_IsBackKey(key)) {
        M_MenuOptions_f();
    } else if (M_IsChooseKey(key)) {
        StartGrab();
    } else if (key == K_BACKSPACE || key == K_DEL) {
        menu_output.LocalSound(MENU_SOUND_CHOOSE);
        M_UnbindCommand(key_actions[m_keys_cursor].command);
    } else if (key == K_UPARROW || key == K_LEFTARROW) {
        MoveRow(-1);
    } else if (key == K_DOWNARROW || key == K_RIGHTARROW) {
        MoveRow(1);
    }
}
