/*
 * Collects map, demo and mod names into sorted linked lists whose nodes live in the zone.
 * BuildList walks the search path, listing loose directories through VisitEntry and scanning pack
 * directories itself; both routes end in Host_AddSortedName, which drops duplicates and finds the
 * place. The build functions add to what a list already holds, so a fresh list needs
 * Host_FreeNameList first.
 */
#include "core/name_lists.h"

#include <cstring>
#include <string>

#include "core/filesystem.h"
#include "core/pack.h"
#include "core/strings.h"
#include "core/zone.h"
#include "platform/files.h"

filelist_t* extralevels;
filelist_t* demolist;
filelist_t* modlist;

namespace {

constexpr int MIN_LISTED_MAP_SIZE = 32768;

// Folds only ASCII letters and compares other bytes as unsigned, so the order does not depend on
// the locale or on whether char is signed.
int CompareNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int ca = *a >= 'A' && *a <= 'Z' ? *a - 'A' + 'a' : static_cast<unsigned char>(*a);
        const int cb = *b >= 'A' && *b <= 'Z' ? *b - 'A' + 'a' : static_cast<unsigned char>(*b);
        if (ca != cb || !ca) return ca - cb;
    }
}

// Removes the extension: from the last dot, unless a separator follows it.
void StripExtension(std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.find_first_of("/\\", dot) == std::string::npos) name.resize(dot);
}

struct listing_t {
    const char* suffix;  // matched without case, as the player's file system would
    filelist_t** list;
};

void VisitEntry(const char* name, bool directory, void* context) {
    const auto* listing = static_cast<const listing_t*>(context);
    if (directory || !COM_WildcardMatch(listing->suffix, name)) return;
    std::string listed = std::string(name).substr(0, 31);
    StripExtension(listed);
    Host_AddSortedName(listed.c_str(), listing->list);
}

bool IsBaseGamePack(const packfile_t* pack) {
    // The slashes on both sides make this match a whole directory name: "/ux10/" does not count.
    return std::strstr(pack->filename, "/ux1/") != nullptr;
}

// The minimum size and the prefix apply to pack entries only; loose files are chosen by pattern
// alone.
void BuildList(const char* subdirectory, const char* pattern, const char* extension, const char* prefix,
               int minimum_size, filelist_t** list) {
    for (const searchpath_t* search = com_searchpaths; search; search = search->next) {
        if (!search->pack) {
            const std::string directory = std::string(search->directory) + subdirectory;
            listing_t listing = {pattern, list};
            Sys_ListDirectory(directory.c_str(), VisitEntry, &listing);
            continue;
        }
        if (IsBaseGamePack(search->pack)) continue;
        const size_t prefixlength = std::strlen(prefix);
        for (int i = 0; i < search->pack->numfiles; ++i) {
            const packentry_t& entry = search->pack->files[i];
            // The size must exceed the minimum: a packed map of 32768 bytes is left out and one of
            // 32769 is listed. The extension is compared with case here.
            if (std::strcmp(COM_FileExtension(entry.name), extension) != 0 || entry.filelen <= minimum_size) continue;
            // Drops as many characters as the prefix has, so "maps/e1.bsp" becomes "e1.bsp" and
            // then "e1".
            std::string listed = std::strlen(entry.name) >= prefixlength ? entry.name + prefixlength : "";
            StripExtension(listed);
            Host_AddSortedName(listed.c_str(), list);
        }
    }
}

void VisitDirectory(const char* name, bool directory, void* context) {
    // The context here is the list itself, not a listing_t as in VisitEntry.
    if (directory) Host_AddSortedName(name, static_cast<filelist_t**>(context));
}

}  // namespace

void Host_AddSortedName(const char* name, filelist_t** list) {
    char cut[sizeof filelist_t::name];
    // Cutting before the search makes the duplicate test see what would be stored: two names that
    // share their first 31 characters count as one.
    COM_Format(cut, sizeof cut, "%s", name);
    for (const filelist_t* entry = *list; entry; entry = entry->next)
        if (std::strcmp(entry->name, cut) == 0) return;
    auto* item = static_cast<filelist_t*>(Z_Malloc(sizeof(filelist_t)));
    std::memcpy(item->name, cut, sizeof cut);
    // Following the address of each link lets an insertion at the head work like any other. The
    // walk stops at the first name not smaller, so "start" added after "Start" goes in front of
    // it.
    filelist_t** link = list;
    while (*link && CompareNoCase((*link)->name, item->name) < 0) link = &(*link)->next;
    item->next = *link;
    *link = item;
}

void Host_FreeNameList(filelist_t** list) {
    while (*list) {
        // The successor is read before the node is freed. The head ends up null, so the list can
        // be filled again.
        filelist_t* next = (*list)->next;
        Z_Free(*list);
        *list = next;
    }
}

void Host_BuildMapList() {
    BuildList("/maps", "*.bsp", "bsp", "maps/", MIN_LISTED_MAP_SIZE, &extralevels);
}

void Host_BuildDemoList() {
    // A minimum of -1 lets even empty packed demos through.
    BuildList("", "*.dem", "dem", "", -1, &demolist);
}

void Host_BuildModList() {
    Sys_ListDirectory(com_basedir, VisitDirectory, &modlist);
}
