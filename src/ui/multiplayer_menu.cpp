/*
 * Leads from the multiplayer menu to the transport choice and on to the LAN page. Joining and
 * starting a game share that path; the difference survives only in `m_mp_cursor`, which
 * M_StartingGame reads later. Transport availability is read from the driver flags at each use, so
 * drawing and cursor movement follow their current values.
 */
#include "ui/multiplayer_menu.h"

#include "client/key_names.h"
#include "net/ipx.h"
#include "net/udp.h"
#include "ui/lan_menu.h"
#include "ui/menu.h"
#include "ui/menu_drawing.h"
#include "ui/setup_menu.h"

int m_mp_cursor = 0;
int m_net_cursor = 0;
int m_net_items = 2;

namespace {

constexpr int MP_ITEMS = 3;
enum : int { MP_JOIN, MP_NEWGAME, MP_SETUP };
enum : int { NET_IPX, NET_TCPIP };

const char* const kHelp[2][4] = {
    {" Novell network LANs    ", " or Windows 95 DOS-box. ", "                        ", "(LAN=Local Area Network)"},
    {" Commonly used to play  ", " over the Internet, but ", " also used on a Local   ", " Area Network.          "},
};

bool AnyTransport() {
    return M_IpxAvailable() || M_TcpipAvailable();
}

bool Available(int row) {
    return row == NET_IPX ? M_IpxAvailable() : M_TcpipAvailable();
}

// Steps past unavailable transports; with none available it stops after one round.
void StepNetCursor(int step) {
    for (int tries = 0; tries <= m_net_items; tries++) {
        // The sound plays for each row tried. With only TCP/IP started, a step from row 1 tries
        // row 0, returns to row 1 and sounds twice.
        menu_output.LocalSound(MENU_SOUND_MOVE);
        m_net_cursor = M_WrapCursor(m_net_cursor, step, m_net_items);
        if (Available(m_net_cursor)) return;
    }
}

}  // namespace

bool M_IpxAvailable() {
    return ipx_started;
}

// IPv6 is never offered by this program's drivers.
bool M_TcpipAvailable() {
    return wins_started;
}

bool M_StartingGame() {
    return m_mp_cursor == MP_NEWGAME;
}

void M_MenuMultiPlayer_f() {
    M_EnterMenu(MENU_MULTIPLAYER);
}

void M_OpenNetMenu() {
    M_EnterMenu(MENU_NET);
    m_net_items = 2;
    // Backs up one row so that the step below tests the previous choice first: 1 becomes 0 and
    // steps to 1. Any value other than 0 or 1 starts from -1 and so from row 0.
    m_net_cursor = (m_net_cursor == 0 || m_net_cursor == 1) ? m_net_cursor - 1 : -1;
    StepNetCursor(1);
}

void M_MultiPlayer_Draw() {
    M_DrawPictureMenu("gfx/p_multi.lmp", "gfx/mp_menu.lmp", m_mp_cursor);
    if (!AnyTransport()) M_PrintPlain(52, 148, "No Communications Available");
}

void M_MultiPlayer_Key(int key) {
    if (M_IsBackKey(key)) {
        M_MenuMain_f();
    } else if (M_IsChooseKey(key)) {
        m_sound_pending = true;
        // Player setup needs no network, so it opens even when no transport started; the other two
        // rows then stay on this menu.
        if (m_mp_cursor == MP_SETUP) {
            M_MenuSetup_f();
        } else if (AnyTransport()) {
            M_OpenNetMenu();
        }
    } else if (key == K_UPARROW || key == K_DOWNARROW) {
        menu_output.LocalSound(MENU_SOUND_MOVE);
        m_mp_cursor = M_WrapCursor(m_mp_cursor, key == K_UPARROW ? -1 : 1, MP_ITEMS);
    }
}

void M_Net_Draw() {
    M_DrawTitle("gfx/p_multi.lmp");
    M_DrawPic(72, 32, M_IpxAvailable() ? "gfx/netmen3.lmp" : "gfx/dim_ipx.lmp");
    M_DrawPic(72, 51, M_TcpipAvailable() ? "gfx/netmen4.lmp" : "gfx/dim_tcp.lmp");
    M_DrawTextBox(56, 96, 24, 4);
    // Guards the index into the two help texts.
    if (m_net_cursor == NET_IPX || m_net_cursor == NET_TCPIP) {
        for (int i = 0; i < 4; i++) M_PrintAlt(64, 104 + 8 * i, kHelp[m_net_cursor][i]);
    }
    M_DrawPictureMenuDot(54, 32 + m_net_cursor * 20);
}

void M_Net_Key(int key) {
    if (M_IsBackKey(key)) {
        M_MenuMultiPlayer_f();
    } else if (M_IsChooseKey(key)) {
        m_sound_pending = true;
        // Availability is not tested again here; it rests on M_MultiPlayer_Key requiring a
        // transport and StepNetCursor stopping on an available one.
        M_OpenLanConfig();
    } else if (key == K_UPARROW || key == K_DOWNARROW) {
        StepNetCursor(key == K_UPARROW ? -1 : 1);
    }
}
