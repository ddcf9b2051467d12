// The server search screen, which waits for a search of the local network or of the master servers, and the
// list of the servers it found, from which the player joins one.
#pragma once

enum : int { SEARCH_LOCAL = 1, SEARCH_PUBLIC = 2 };

constexpr int SLIST_ROWS = 21;
constexpr double SEARCH_EMPTY_SECONDS = 3;

extern int m_search_kind;
extern bool m_search_complete;
extern double m_search_complete_time;
extern int m_slist_cursor;
extern int m_slist_first;
extern bool m_slist_sorted;

void M_OpenSearch(int kind);
void M_Search_Draw();
void M_ServerList_Draw();
void M_ServerList_Key(int key);
