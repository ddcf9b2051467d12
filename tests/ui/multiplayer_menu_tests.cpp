/*
 * Steers the multiplayer menus from player setup and transport choice through the LAN
 * configuration to game options, the server search and the server list. Network state is set
 * straight through its globals, such as wins_started and net_host_cache, and `realtime` is set by
 * hand where a message has to expire. The results are read from the queued commands, the menu
 * globals and the text of the last frame, so a frame has to be drawn before TextAt() can show a
 * change. Cursors are set by the tests after a menu opens, since opening may move them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/key_events.h"
#include "client/key_names.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "menu_fixture.h"
#include "net/ipx.h"
#include "net/net.h"
#include "net/udp.h"
#include "ui/game_options_menu.h"
#include "ui/lan_menu.h"
#include "ui/menu.h"
#include "ui/multiplayer_menu.h"
#include "ui/server_list_menu.h"
#include "ui/setup_menu.h"

namespace {

void Keys(std::initializer_list<int> keys) {
    for (int key : keys) M_KeyEvent(key);
}

// Characters take a separate path from keys. The cast keeps bytes above 127 from turning negative.
void Type(const char* text) {
    for (const char* c = text; *c; c++) M_TextInput(static_cast<unsigned char>(*c));
}

// From the main menu to the LAN configuration over TCP/IP: join (row 0) or new game (row 1).
void OpenLan(MenuFixture& menus, int multiplayer_row) {
    // With TCP/IP as the one available transport, the second Enter below can only choose that.
    wins_started = true;
    ipx_started = false;
    menus.Run("menu_multiplayer\n");
    m_mp_cursor = multiplayer_row;
    Keys({K_ENTER, K_ENTER});
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(m_state, MENU_LANCONFIG);
}

constexpr int LAN_BASEX = (320 - 144) / 2;  // the recorder's pictures are 144 wide

}  // namespace

TEST(MultiplayerMenus, AcceptQueuesOnlyWhatChanged) {
    MenuFixture menus;
    menus.Run("menu_setup\n");
    ASSERT_EQ(m_setup_cursor, 4);
    // Up twice from Accept (4) reaches the top colour (2), left takes it from 0 round to 13, and
    // down twice returns to Accept. The names were not touched, so no name command is queued.
    Keys({K_UPARROW, K_UPARROW, K_LEFTARROW, K_DOWNARROW, K_DOWNARROW, K_ENTER});
    EXPECT_EQ(menus.Queued(), "color 13 0\n");
    EXPECT_EQ(m_state, MENU_MULTIPLAYER);

    menus.Run("menu_setup\n");
    m_setup_cursor = 1;
    Type("Ra\"; quit");  // the quote would have let "quit" out of the quoted name
    m_setup_cursor = 4;
    M_KeyEvent(K_ENTER);
    EXPECT_EQ(menus.Queued(), "name \"Ra; quit\"\n");
}

TEST(MultiplayerMenus, ColoursWrapAndNamesStopAtFifteenCharacters) {
    MenuFixture menus;
    menus.Run("menu_setup\n");
    m_setup_cursor = 2;
    // Colours run from 0 to 13, so one step right from 13 gives 0 and one step left goes back.
    m_setup_top = 13;
    M_KeyEvent(K_RIGHTARROW);
    EXPECT_EQ(m_setup_top, 0);
    M_KeyEvent(K_LEFTARROW);
    EXPECT_EQ(m_setup_top, 13);
    m_setup_cursor = 0;
    // Seventeen letters are typed; the last two, p and q, are dropped.
    Type("abcdefghijklmnopq");
    EXPECT_STREQ(m_setup_hostname, "abcdefghijklmno");
}

TEST(MultiplayerMenus, TheTransportCursorSkipsUnavailableTransports) {
    MenuFixture menus;
    wins_started = true;
    ipx_started = false;
    m_net_cursor = 0;
    M_OpenNetMenu();
    // Row 0 is IPX, which is not available, so opening the menu moves the cursor on to TCP/IP.
    EXPECT_EQ(m_net_cursor, 1);
    // Either direction passes over the unavailable row and comes back to 1.
    for (int key : {K_UPARROW, K_DOWNARROW, K_UPARROW}) {
        M_KeyEvent(key);
        EXPECT_EQ(m_net_cursor, 1) << key;
    }
    menus.Frame();
    EXPECT_NE(std::find(menus.last_frame.begin(), menus.last_frame.end(), "pic 72 32 gfx/dim_ipx.lmp"),
              menus.last_frame.end());
    EXPECT_EQ(menus.TextAt(104, 64), " Commonly used to play  ");
}

TEST(MultiplayerMenus, NoTransportLeavesTheMultiplayerMenuShut) {
    MenuFixture menus;
    wins_started = ipx_started = false;
    menus.Run("menu_multiplayer\n");
    // Enter is refused while neither transport is up, and the screen gives the reason.
    M_KeyEvent(K_ENTER);
    EXPECT_EQ(m_state, MENU_MULTIPLAYER);
    menus.Frame();
    EXPECT_EQ(menus.TextAt(148), "No Communications Available");
}

TEST(MultiplayerMenus, APortPastTheLastIsRefusedAtOnce) {
    MenuFixture menus;
    OpenLan(menus, 0);
    m_lan_cursor = 0;
    // The cases run in order, each on the text the one before left. Backspaces come first, then
    // the typed digits. Erasing everything leaves "0" with port 0, and a digit that would take the
    // port past 65535 is ignored: 7000 followed by 1 would be 70001, so 7000 stays.
    const struct {
        const char* typed;
        int backspaces;
        const char* text;
        int port;
    } cases[] = {
        {"", 5, "0", 0},          {"7000", 1, "7000", 7000}, {"0", 0, "7000", 7000},  // 70000 goes back to 7000
        {"1", 0, "7000", 7000},  // ...and so does every fifth digit that passes it
        {"9", 1, "7009", 7009},   {"", 5, "0", 0},           {"65535", 1, "65535", 65535},
        {"7", 0, "65535", 65535},  // never a sixth digit
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.backspaces; i++) M_KeyEvent(K_BACKSPACE);
        Type(c.typed);
        EXPECT_STREQ(m_lan_portname, c.text) << c.typed;
        EXPECT_EQ(m_lan_port, c.port) << c.typed;
    }
}

TEST(MultiplayerMenus, JoiningStartsOnPublicSearchAndStartingShowsOnlyPortAndOk) {
    MenuFixture menus;
    // An out-of-range cursor makes the menu choose its own starting row, the public search when
    // joining.
    m_lan_cursor = -1;
    OpenLan(menus, 0);
    EXPECT_EQ(m_lan_cursor, 2);
    menus.Frame();
    EXPECT_EQ(menus.TextAt(60 + 36, LAN_BASEX + 8), "Search for public games...");

    OpenLan(menus, 1);
    EXPECT_EQ(m_lan_cursor, 1);
    menus.Frame();
    EXPECT_EQ(menus.TextAt(60 + 28, LAN_BASEX + 16), "OK");
    // No starting x is given, so the whole row must be empty: the search line belongs to joining
    // alone.
    EXPECT_EQ(menus.TextAt(60 + 36), "");
    m_lan_cursor = 0;
    // A new game has two rows, so up from 0 wraps to 1.
    M_KeyEvent(K_UPARROW);
    EXPECT_EQ(m_lan_cursor, 1);
}

TEST(MultiplayerMenus, AFailedJoinReturnsToTheLanMenuWithTheReason) {
    MenuFixture menus;
    OpenLan(menus, 0);
    m_lan_cursor = 3;
    // The typed quote is dropped and the semicolon stays inside the quoted address, so one connect
    // command is queued and "quit" is not run by itself.
    Type("10.0.0.7:26001\"; quit");
    M_KeyEvent(K_ENTER);
    EXPECT_EQ(menus.Queued(), "stopdemo\nconnect \"10.0.0.7:26001; quit\"\n");
    EXPECT_EQ(key_dest, KEYDEST_GAME);

    // The keys had gone to the game for the connection attempt; a failure has to bring back both
    // the menu and the key focus.
    M_ConnectFailed("No Response");
    EXPECT_EQ(m_state, MENU_LANCONFIG);
    EXPECT_EQ(key_dest, KEYDEST_MENU);
    menus.Frame();
    EXPECT_EQ(menus.TextAt(148), "No Response");
}

TEST(MultiplayerMenus, BeginGameQueuesListenPlayersAndTheMap) {
    MenuFixture menus;
    OpenLan(menus, 1);
    m_gameopt_maxplayers = 0;
    M_KeyEvent(K_ENTER);
    ASSERT_EQ(m_state, MENU_GAMEOPTIONS);
    m_gameopt_maxplayers = 4;
    // Row 0 begins the game.
    m_gameopt_cursor = 0;
    M_KeyEvent(K_ENTER);
    EXPECT_EQ(menus.Queued(), "stopdemo\nlisten 0\nmaxplayers 4\nmap start\n");
    EXPECT_EQ(world.plaques, 1);

    // With a server running, a disconnect is queued where stopdemo was before. Levels count from 0
    // within their episode, so episode 2 and level 3 give level2_4.
    world.server_active = true;
    m_gameopt_episode = 2;
    m_gameopt_level = 3;
    M_KeyEvent(K_ENTER);
    EXPECT_EQ(menus.Queued(), "disconnect\nlisten 0\nmaxplayers 4\nmap level2_4\n");
}

TEST(MultiplayerMenus, GameOptionsWrapAndWarnPastTheSlotLimit) {
    MenuFixture menus;
    // The rows for team play, skill and the limits work on these cvars, so they are registered
    // before the menu opens.
    for (cvar_t* var : {&teamplay, &skill, &fraglimit, &timelimit}) Cvar_RegisterVariable(var);
    m_gameopt_maxplayers = 3;
    M_OpenGameOptions();
    // The cases build on one another. Player slots stop at the limit: three steps from 3 still
    // give 4. The other values wrap: left from no frag limit gives 100, one step past Nightmare
    // gives Easy, and left from the first level of episode 1 gives its seventh.
    const struct {
        int row;
        int key;
        int times;
        int line;
        const char* shown;
    } cases[] = {
        {1, K_RIGHTARROW, 3, 56, "4"},  // the default slot limit
        {5, K_LEFTARROW, 1, 88, "100 frags"},
        {5, K_RIGHTARROW, 1, 88, "none"},
        {6, K_LEFTARROW, 1, 96, "60 minutes"},
        {4, K_RIGHTARROW, 2, 80, "Nightmare difficulty"},
        {4, K_RIGHTARROW, 1, 80, "Easy difficulty"},
        {3, K_LEFTARROW, 1, 72, "Friendly Fire"},
        {8, K_RIGHTARROW, 1, 120, "Start"},  // one level in the introduction
        {7, K_RIGHTARROW, 1, 112, "Episode 1"},
        {8, K_LEFTARROW, 1, 120, "Level 1-7"},
        {7, K_RIGHTARROW, 1, 120, "Level 2-1"},  // a new episode starts at its first level
    };
    for (const auto& c : cases) {
        m_gameopt_cursor = c.row;
        for (int i = 0; i < c.times; i++) M_KeyEvent(c.key);
        menus.Frame();
        EXPECT_EQ(menus.TextAt(c.line, 160), c.shown) << c.row;
    }
    realtime = 100;
    m_gameopt_cursor = 1;
    // One more step at the limit leaves the count at 4 and raises the warning, which is gone by
    // the frame drawn 5 seconds later.
    M_KeyEvent(K_RIGHTARROW);
    menus.Frame();
    EXPECT_EQ(m_gameopt_maxplayers, 4);
    EXPECT_EQ(menus.TextAt(146, 64), "  More than 4 players   ");
    realtime = 105;
    menus.Frame();
    EXPECT_EQ(menus.TextAt(146, 64), "");
}

TEST(MultiplayerMenus, TheServerListIsSortedScrollsAndWraps) {
    MenuFixture menus;
    net_host_cache_count = 30;
    for (int i = 0; i < 30; i++) {
        hostcacheentry_t& entry = net_host_cache[i];
        entry = hostcacheentry_t{};
        std::snprintf(entry.name, sizeof(entry.name), "server%02d", 29 - i);  // filled in reverse order
        std::snprintf(entry.map, sizeof(entry.map), "start");
        std::snprintf(entry.cname, sizeof(entry.cname), "10.0.0.%d:26000", 29 - i);
        entry.users = 1;
        // Entry 0, which is server29, has no known player limit, so its row is drawn without the
        // "1/ 8" count.
        entry.maxUsers = i == 0 ? 0 : 8;
    }
    M_EnterMenu(MENU_SERVERLIST);
    m_slist_cursor = m_slist_first = 0;
    // Makes the next frame sort the list. It shows 21 rows, so server20 is the last one visible
    // and the row after it is blank.
    m_slist_sorted = false;
    menus.Frame();
    EXPECT_EQ(menus.TextAt(32, 16), "server00        start            1/ 8");
    EXPECT_EQ(menus.TextAt(32 + 8 * 20, 16), "server20        start            1/ 8");
    EXPECT_EQ(menus.TextAt(32 + 8 * 21, 16), "");

    M_KeyEvent(K_UPARROW);  // from the first to the last
    EXPECT_EQ(m_slist_cursor, 29);
    menus.Frame();
    EXPECT_EQ(menus.TextAt(32 + 8 * 20, 16), "server29        start          ");
    // The list scrolls just far enough to show the cursor on its last row: 29 - 20 = 9.
    EXPECT_EQ(m_slist_first, 9);
    M_KeyEvent(K_DOWNARROW);  // and back round
    EXPECT_EQ(m_slist_cursor, 0);
    M_KeyEvent(K_DOWNARROW);
    M_KeyEvent(K_ENTER);
    // Index 1 after sorting is server01, and its address has moved with its name.
    EXPECT_EQ(menus.Queued(), "connect \"10.0.0.1:26000\"\n");
    EXPECT_EQ(key_dest, KEYDEST_GAME);
}

TEST(MultiplayerMenus, AnEmptySearchSaysSoForThreeSeconds) {
    MenuFixture menus;
    net_host_cache_count = 0;
    slist_in_progress = false;
    M_EnterMenu(MENU_SEARCH);
    // With no search in progress, the first frame sees the search as finished and starts the wait
    // at 50. It therefore ends at 53, not at 52.9, and returns to the LAN menu.
    m_search_complete = false;
    realtime = 50;
    menus.Frame();
    EXPECT_EQ(menus.TextAt(64), "No Korva servers found");
    EXPECT_EQ(m_state, MENU_SEARCH);
    realtime = 52.9;
    menus.Frame();
    EXPECT_EQ(m_state, MENU_SEARCH);
    realtime = 53;
    menus.Frame();
    EXPECT_EQ(m_state, MENU_LANCONFIG);

    // An empty list keeps its cursor on 0.
    M_EnterMenu(MENU_SERVERLIST);
    m_slist_cursor = 0;
    // Wrapping to the last of zero entries would give -1, which is no valid index.
    M_KeyEvent(K_UPARROW);
    EXPECT_EQ(m_slist_cursor, 0);
}
