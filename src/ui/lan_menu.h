// The LAN configuration: the port, then either OK to set up a new game, or a search for servers, or a typed
// address to join. Also where a connect that a menu started comes back to when it fails.
#pragma once

constexpr int LAN_PORT_DIGITS = 5;
constexpr int LAN_JOIN_MAX = 21;

extern int m_lan_cursor;  // -1 until first opened; 0 port, 1 OK or local search, 2 public search, 3 address
extern int m_lan_port;
extern char m_lan_portname[8];
extern char m_lan_joinname[32];

void M_OpenLanConfig();
void M_LanConfig_Draw();
void M_LanConfig_Key(int key);
void M_LanConfig_Char(int character);
bool M_LanConfig_WantsText();

// A connect failed with `reason`: kept for the menus to show, and when a menu started that connect it opens again.
void M_ConnectFailed(const char* reason);
