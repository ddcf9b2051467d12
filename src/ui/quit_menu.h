// The quit prompt. Normally the program ends at the next drawn frame; in the compatibility mode it asks first.
#pragma once

#include "ui/menu.h"

extern bool m_quit_from_menu;
extern menustate_t m_quit_prev_state;

void M_MenuQuit_f();

void M_Quit_Draw();
void M_Quit_Key(int key);
void M_Quit_Char(int character);
