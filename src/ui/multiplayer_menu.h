// The multiplayer menu (join a game, new game, player setup) and the transport choice that follows it.
#pragma once

extern int m_mp_cursor;   // 0 join, 1 new game, 2 setup: the later menus read whether a game is being started
extern int m_net_cursor;  // 0 IPX, 1 TCP/IP
extern int m_net_items;

// Transport availability, from the LAN drivers that started.
bool M_IpxAvailable();
bool M_TcpipAvailable();
// Whether the multiplayer menu leads to starting a game rather than joining one.
bool M_StartingGame();

void M_MenuMultiPlayer_f();
// The transport choice, on the first available transport at or after the previous one.
void M_OpenNetMenu();

void M_MultiPlayer_Draw();
void M_MultiPlayer_Key(int key);
void M_Net_Draw();
void M_Net_Key(int key);
