// The load and save menus over the game directory's twenty save slots, s0.sav to s19.sav.
#pragma once

constexpr int MAX_SAVE_SLOTS = 20;
constexpr int SAVE_SLOT_NAME_SIZE = 40;

extern int m_load_cursor;  // 0..19, shared by both menus
extern char m_slot_names[MAX_SAVE_SLOTS][SAVE_SLOT_NAME_SIZE];
extern bool m_slot_loadable[MAX_SAVE_SLOTS];

// Reads each slot's comment line; a slot whose file or first two lines cannot be read is unused.
void M_ScanSaveSlots();

void M_MenuLoad_f();
// Only in a local single-player game outside an intermission; otherwise nothing happens.
void M_MenuSave_f();

void M_Load_Draw();
void M_Load_Key(int key);
void M_Save_Draw();
void M_Save_Key(int key);
