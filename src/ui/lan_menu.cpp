/*
 * Runs the LAN page, whose rows depend on whether a game is being set up or joined. The port is
 * held twice, as the number m_lan_port and as the typed text, and TakePortText brings the two
 * together after an edit. Choose hands the number to net_port, then opens the next menu or queues
 * a "connect". For a connect it also leaves a return state behind, which M_ConnectFailed uses to
 * reopen the page with the reason.
 */
#include "ui/lan_menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/key_names.h"
#include "core/cmd_buffer.h"
#include "net/net.h"
#include "ui/game_options_menu.h"
#include "ui/menu.h"
#include "ui/menu_drawing.h"
#include "ui/multiplayer_menu.h"
#include "ui/server_list_menu.h"

int m_lan_cursor = -1;
int m_lan_port = 0;
char m_lan_portname[8];
char m_lan_joinname[32];

namespace {

constexpr int LAN_ROWS = 4;
constexpr int MAX_SHOWN_ADDRESSES = 16;
// Row 1 is OK when a game is being set up and the local search otherwise; rows 2 and 3 exist only
// when joining.
enum : int { LAN_PORT, LAN_OK_OR_LOCAL, LAN_PUBLIC, LAN_ADDRESS };

void SetPortText() {
    std::snprintf(m_lan_portname, sizeof(m_lan_portname), "%u", static_cast<unsigned>(m_lan_port));
}

// A port past the last one keeps the previous port, and the text shows it again.
void TakePortText() {
    // An emptied field reads as 0 and shows "0"; typing 2 then gives "02", which comes back as
    // "2". Typing 6 after 6553 makes 65536, which is refused, so 6553 stays.
    const long value = std::strtol(m_lan_portname, nullptr, 10);
    if (value <= 65535) m_lan_port = static_cast<int>(value);
    SetPortText();
}

void Backspace(char* field) {
    if (const size_t length = std::strlen(field)) field[length - 1] = 0;
}

// `limit` does not count the terminator, so the field needs at least limit + 1 bytes. At the limit
// the character is dropped.
void Append(char* field, size_t limit, int character) {
    const size_t length = std::strlen(field);
    if (length >= limit) return;
    field[length] = static_cast<char>(character);
    field[length + 1] = 0;
}

// The rows below the addresses, from `y`, the line after them.
void DrawRows(int basex, int y) {
    M_PrintAlt(basex + 8, y + 8, "Port");
    M_DrawTextBox(basex + 72, y, 6, 1);
    M_PrintAlt(basex + 80, y + 8, m_lan_portname);
    int cursor_y = y + 8;
    if (M_StartingGame()) {
        M_DrawTextBox(basex + 8, y + 20, 2, 1);
        M_PrintAlt(basex + 16, y + 28, "OK");
        if (m_lan_cursor == LAN_OK_OR_LOCAL) cursor_y = y + 28;
    } else {
        M_PrintAlt(basex + 8, y + 28, "Search for local games...");
        M_PrintAlt(basex + 8, y + 36, "Search for public games...");
        M_PrintAlt(basex + 8, y + 44, "Join game at:");
        M_DrawTextBox(basex + 16, y + 60, 22, 1);
        M_PrintAlt(basex + 24, y + 68, m_lan_joinname);
        // The cursor indexes this table, so it must be 0..3 by now; M_OpenLanConfig replaces the
        // initial -1.
        const int rows_y[LAN_ROWS] = {y + 8, y + 28, y + 36, y + 68};
        cursor_y = rows_y[m_lan_cursor];
        if (m_lan_cursor == LAN_ADDRESS)
            M_DrawTextCursor(basex + 24 + 8 * static_cast<int>(std::strlen(m_lan_joinname)), y + 68);
    }
    if (m_lan_cursor == LAN_PORT)
        M_DrawTextCursor(basex + 80 + 8 * static_cast<int>(std::strlen(m_lan_portname)), y + 8);
    M_DrawCursor(basex, cursor_y);
}

void Choose() {
    if (m_lan_cursor == LAN_PORT) return;
    Cbuf_AddText("stopdemo\n");
    m_sound_pending = true;
    // Set ahead of the branches, so that a new game, a search and a connect all start with the
    // chosen port.
    net_port = m_lan_port;
    if (M_StartingGame()) {
        M_OpenGameOptions();
    } else if (m_lan_cursor == LAN_OK_OR_LOCAL) {
        M_OpenSearch(SEARCH_LOCAL);
    } else if (m_lan_cursor == LAN_PUBLIC) {
        M_OpenSearch(SEARCH_PUBLIC);
    } else {
        // Recorded before the command is queued, so that a failure finds the menu to return to.
        m_connect_return_state = MENU_LANCONFIG;
        m_connect_return_on_error = true;
        M_LeaveMenus();
        char command[64];
        std::snprintf(command, sizeof(command), "connect \"%s\"\n", m_lan_joinname);
        Cbuf_AddText(command);
    }
}

}  // namespace

void M_OpenLanConfig() {
    M_EnterMenu(MENU_LANCONFIG);
    const bool tcpip = m_net_cursor == 1;
    // Only the first opening picks a row: the public search when joining over TCP/IP, otherwise
    // row 1. Later openings keep the last row, unless it does not exist when setting up a game.
    if (m_lan_cursor == -1) m_lan_cursor = !M_StartingGame() && tcpip ? LAN_PUBLIC : LAN_OK_OR_LOCAL;
    if (M_StartingGame() && m_lan_cursor >= LAN_PUBLIC) m_lan_cursor = LAN_OK_OR_LOCAL;
    m_lan_port = net_default_port;
    SetPortText();
    m_connect_return_on_error = false;
    m_connect_failure_text[0] = 0;
}

void M_LanConfig_Draw() {
    const int basex = (320 - menu_output.PicWidth("gfx/p_multi.lmp")) / 2;
    M_DrawTitle("gfx/p_multi.lmp");
    char line[64];
    std::snprintf(line, sizeof(line), "%s - %s", M_StartingGame() ? "New Game" : "Join Game",
                  m_net_cursor == 0 ? "IPX" : "TCP/IP");
    M_PrintAlt(basex, 32, line);
    M_PrintAlt(basex + 8, 52, "Address:");
    char addresses[MAX_SHOWN_ADDRESSES][NET_NAMELEN] = {};
    const int count = NET_QueryAddresses(addresses);
    for (int k = 0; k < count; k++) M_PrintAlt(basex + 80, 52 + 8 * k, addresses[k]);
    if (count == 0) M_PrintAlt(basex + 80, 52, "NONE KNOWN");
    // Two addresses fill the lines at 52 and 60, so the rows start at 68; with none, "NONE KNOWN"
    // takes one line and they start at 60.
    DrawRows(basex, count > 0 ? 52 + 8 * count : 60);
    M_PrintPlain(basex + 8, 148, m_connect_failure_text);
}

void M_LanConfig_Key(int key) {
    if (M_IsBackKey(key)) {
        M_OpenNetMenu();
        return;
    }
    if (M_IsChooseKey(key)) {
        Choose();
        if (m_state != MENU_LANCONFIG) return;
    } else if (key == K_BACKSPACE) {
        if (m_lan_cursor == LAN_PORT) Backspace(m_lan_portname);
        if (m_lan_cursor == LAN_ADDRESS) Backspace(m_lan_joinname);
    } else if (key == K_UPARROW || key == K_DOWNARROW) {
        menu_output.LocalSound(MENU_SOUND_MOVE);
        m_lan_cursor = M_WrapCursor(m_lan_cursor, key == K_UPARROW ? -1 : 1, LAN_ROWS);
    }
    // Without rows 2 and 3, a step down from 1 lands on 2 and becomes 0, and a step up from 0
    // wraps to 3 and becomes 1.
    if (M_StartingGame() && m_lan_cursor >= LAN_PUBLIC) m_lan_cursor = key == K_UPARROW ? LAN_OK_OR_LOCAL : LAN_PORT;
    TakePortText();
}

void M_LanConfig_Char(int character) {
    if (m_lan_cursor == LAN_PORT) {
        if (character >= '0' && character <= '9') Append(m_lan_portname, LAN_PORT_DIGITS, character);
        TakePortText();
    } else if (m_lan_cursor == LAN_ADDRESS) {
        // A double quote would end the quoted address of the queued "connect" and let the rest run as commands.
        if (character == '"' || character < 32 || character > 255) return;
        Append(m_lan_joinname, LAN_JOIN_MAX, character);
    }
}

bool M_LanConfig_WantsText() {
    return m_lan_cursor == LAN_PORT || m_lan_cursor == LAN_ADDRESS;
}

void M_ConnectFailed(const char* reason) {
    // Stored before the check below, so the reason is kept even when no menu reopens.
    std::snprintf(m_connect_failure_text, sizeof(m_connect_failure_text), "%s", reason);
    if (!m_connect_return_on_error || m_connect_return_state == MENU_NONE) return;
    // One connect brings the menu back once. M_OpenLanConfig would not do here, as it resets the
    // port and erases the reason.
    m_connect_return_on_error = false;
    // Reopened as it was left: the typed port and address stay, and the reason shows below them.
    M_EnterMenu(m_connect_return_state);
}
