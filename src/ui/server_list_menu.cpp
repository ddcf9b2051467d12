/*
 * Runs the server search and the list of servers it finds, and connects to the chosen one.
 * M_OpenSearch starts the search, and M_Search_Draw polls it on each draw until it ends, then
 * opens the list or, after a delay with nothing found, returns to the LAN menu. The list reads
 * net_host_cache directly and sorts it in place, so the cursor is an index into that shared array
 * and means something only for its current order.
 */
#include "ui/server_list_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "client/key_names.h"
#include "core/cmd_buffer.h"
#include "core/host_state.h"
#include "net/net.h"
#include "ui/lan_menu.h"
#include "ui/menu.h"
#include "ui/menu_drawing.h"

int m_search_kind = SEARCH_LOCAL;
bool m_search_complete = false;
double m_search_complete_time = 0;
int m_slist_cursor = 0;
int m_slist_first = 0;
bool m_slist_sorted = false;

namespace {

int EntryCount() {
    return static_cast<int>(net_host_cache_count);
}

// By name in byte order; the names in the cache are unique, so any sort gives this list.
void SortHostCache() {
    std::sort(net_host_cache, net_host_cache + EntryCount(),
              [](const hostcacheentry_t& a, const hostcacheentry_t& b) { return std::strcmp(a.name, b.name) < 0; });
}

void OpenServerList() {
    M_EnterMenu(MENU_SERVERLIST);
    m_sound_pending = false;
    m_slist_cursor = 0;
    m_slist_first = 0;
    // A list opened after a search starts with no failure text and no pending return from a
    // connection attempt.
    m_connect_return_on_error = false;
    m_connect_failure_text[0] = 0;
    m_slist_sorted = false;
}

void Connect() {
    menu_output.LocalSound(MENU_SOUND_CHOOSE);
    // These two settings name this menu as the place to return to when the connection fails;
    // M_ServerList_Draw then prints the failure text under the list.
    m_connect_return_state = MENU_SERVERLIST;
    m_connect_return_on_error = true;
    // The cache may be filled anew before the list is seen again, so its next draw has to sort.
    m_slist_sorted = false;
    M_LeaveMenus();
    const char* address =
        m_slist_cursor >= 0 && m_slist_cursor < EntryCount() ? net_host_cache[m_slist_cursor].cname : "";
    char command[96];
    std::snprintf(command, sizeof(command), "connect \"%s\"\n", address);
    Cbuf_AddText(command);
}

}  // namespace

void M_OpenSearch(int kind) {
    M_EnterMenu(MENU_SEARCH);
    m_sound_pending = false;
    // The silent flag and the scope are set before NET_Slist_f starts the search.
    slist_silent = true;
    slist_scope = kind;
    m_search_kind = kind;
    m_search_complete = false;
    NET_Slist_f();
}

void M_Search_Draw() {
    M_DrawCentredPic(4, "gfx/p_multi.lmp");
    M_DrawTextBox(108, 32, 12, 1);
    M_PrintAlt(116, 40, "Searching...");
    if (slist_in_progress) {
        // Drawing drives the search: without this call on each draw it would not move on while the
        // menu waits.
        NET_Poll();
        return;
    }
    // The finishing time is taken once, on the first draw after the search ends. Taking it on
    // every draw would keep the delay below from ever running out.
    if (!m_search_complete) {
        m_search_complete = true;
        m_search_complete_time = realtime;
    }
    if (EntryCount() > 0) {
        OpenServerList();
        return;
    }
    M_PrintPlain(72, 64, "No Korva servers found");
    if (realtime - m_search_complete_time >= SEARCH_EMPTY_SECONDS) M_OpenLanConfig();
}

void M_ServerList_Draw() {
    // Sorting waits for the first draw and is then skipped, until the list is opened again or a
    // connection is tried.
    if (!m_slist_sorted) {
        SortHostCache();
        m_slist_sorted = true;
    }
    const int rows = std::min(EntryCount(), SLIST_ROWS);
    // Scrolls just far enough to show the cursor: with 8 rows, first at 0 and the cursor on 8,
    // first becomes 1. The next line handles moves above the window, including the wrap from the
    // last entry to 0. For an empty list this line gives 1 and the next brings it back to 0.
    if (m_slist_first + rows - 1 < m_slist_cursor) m_slist_first = m_slist_cursor - rows + 1;
    m_slist_first = std::min(m_slist_first, m_slist_cursor);
    M_DrawCentredPic(4, "gfx/p_multi.lmp");
    for (int i = 0; i < rows; i++) {
        const int e = m_slist_first + i;
        char line[64] = "";
        if (e >= 0 && e < EntryCount()) {
            const hostcacheentry_t& entry = net_host_cache[e];
            // A maximum of 0 leaves the user counts off the line. Names and maps are padded or cut
            // to 15 characters so that the columns line up.
            if (entry.maxUsers != 0) {
                std::snprintf(line, sizeof(line), "%-15.15s %-15.15s %2u/%2u", entry.name, entry.map,
                              static_cast<unsigned>(entry.users), static_cast<unsigned>(entry.maxUsers));
            } else {
                std::snprintf(line, sizeof(line), "%-15.15s %-15.15s", entry.name, entry.map);
            }
        }
        M_PrintAlt(16, 32 + 8 * i, line);
    }
    M_DrawCursor(0, 32 + 8 * (m_slist_cursor - m_slist_first));
    M_PrintPlain(16, 148, m_connect_failure_text);
}

void M_ServerList_Key(int key) {
    const int count = EntryCount();
    if (M_IsBackKey(key)) {
        M_OpenLanConfig();
    } else if (M_IsChooseKey(key)) {
        Connect();
    } else if (key == K_SPACE) {
        // Space repeats the search with the kind last used.
        M_OpenSearch(m_search_kind);
    } else if (key == K_UPARROW || key == K_LEFTARROW) {
        menu_output.LocalSound(MENU_SOUND_MOVE);
        // An empty list (a failed connect searches again) leaves the cursor on 0, never on -1.
        m_slist_cursor = m_slist_cursor - 1 < 0 ? std::max(0, count - 1) : m_slist_cursor - 1;
    } else if (key == K_DOWNARROW || key == K_RIGHTARROW) {
        menu_output.LocalSound(MENU_SOUND_MOVE);
        // Past the last entry the cursor wraps to 0; with an empty list it stays there.
        m_slist_cursor = m_slist_cursor + 1 >= count ? 0 : m_slist_cursor + 1;
    }
}
