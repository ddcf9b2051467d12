// The new-game options: players, game type, team play, skill, frag and time limits, episode and level, and
// beginning the game with them.
#pragma once

extern int m_gameopt_cursor;  // 0 begin game, 1 players, 2 type, 3 teamplay, 4 skill, 5 frags, 6 time, 7, 8
extern int m_gameopt_maxplayers;
extern int m_gameopt_episode;
extern int m_gameopt_level;  // within the episode
extern bool m_gameopt_warning;
extern double m_gameopt_warning_time;

// Opens the menu with the player count refreshed: kept, else the server's slots, at least the slot limit's 2.
void M_OpenGameOptions();
void M_GameOptions_Draw();
void M_GameOptions_Change(int direction);
void M_GameOptions_Key(int key);
