// The main, single-player and help menus.
#pragma once

// Shares the cursor and page state of three menus, each with a draw and a key function.
extern int m_main_cursor;    // 0..4
extern int m_single_cursor;  // 0..2
extern int m_help_page;      // 0..5

void M_MenuSinglePlayer_f();
void M_MenuHelp_f();

void M_Main_Draw();
void M_Main_Key(int key);
void M_SinglePlayer_Draw();
void M_SinglePlayer_Key(int key);
void M_Help_Draw();
void M_Help_Key(int key);
