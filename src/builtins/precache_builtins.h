// The server program's precache lists and light styles. Each name or pattern the lists keep is the server's own
// copy, so a temp string reused or an owned string freed later leaves the level's lists as they were.
#pragma once

// The index of exactly that name in a precache list, searched from 0 to its first empty entry; -1 when absent.
int PF_FindPrecache(const char* const* list, int size, const char* name);
// A copy of the name on the hunk, which the next level releases.
const char* PF_LevelCopy(const char* name);

void PF_precache_sound();
void PF_precache_model();
void PF_lightstyle();
