// The player setup: host name, player name and the shirt and pants colours, shown on the player picture.
#pragma once

constexpr int SETUP_TEXT_MAX = 15;  // characters that typing may add up to

extern int m_setup_cursor;  // 0 host name, 1 player name, 2 shirt, 3 pants, 4 Accept Changes
extern char m_setup_hostname[256];
extern char m_setup_name[256];
extern int m_setup_top;
extern int m_setup_bottom;

void M_MenuSetup_f();
void M_Setup_Draw();
void M_Setup_Key(int key);
void M_Setup_Char(int character);
bool M_Setup_WantsText();
