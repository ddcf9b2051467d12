// The sorted lists of map, demo and modification names that menus, completion and `maps`/`mods` show. Each holds a
// name once (exact comparison), at most 31 characters, in ascending order with letters compared without case.
#pragma once

struct filelist_t {
    char name[32];
    filelist_t* next;
};

extern filelist_t* extralevels;  // maps
extern filelist_t* demolist;
extern filelist_t* modlist;

void Host_AddSortedName(const char* name, filelist_t** list);
void Host_FreeNameList(filelist_t** list);
// Add the maps or demos of every element of the search path; the base game's own packs are not listed.
void Host_BuildMapList();
void Host_BuildDemoList();
// Every directory of the base directory.
void Host_BuildModList();
