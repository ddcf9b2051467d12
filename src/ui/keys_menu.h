// The key-binding menu: the keys bound to each of the game's actions, binding the next key pressed to an action,
// and clearing an action's keys. A key counts for an action when its binding begins with the action's command.
#pragma once

constexpr int KEYS_ROWS = 19;

extern int m_keys_cursor;  // 0..18
extern bool m_keys_grab;   // the next key press is bound to the row's action

void M_MenuKeys_f();
void M_Keys_Draw();
void M_Keys_Key(int key);
// Unbinds every key whose binding begins with `command`.
void M_UnbindCommand(const char* command);
