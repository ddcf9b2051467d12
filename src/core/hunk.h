// The hunk: the one main memory block, allocated from both ends. Per-level data sits at the low end above
// `host_hunklevel` and is released back to it at every map change; the high end holds temporary blocks. The
// space between the ends belongs to the cache, whose blocks move or go when either end grows into them.
#pragma once

#include <cstdint>

// Formats the main block as the hunk, carves the zone from it (4 MiB, or -zone KiB), starts the cache and
// registers `hunk_print` and `flush`.
void Memory_Init(void* buf, int size);
// The hunk alone over `size` bytes at `buf`, both ends empty; Memory_Init starts with it.
void Hunk_Init(void* buf, int size);
// A zeroed, named block at the low end; never null (exhaustion is fatal).
void* Hunk_Alloc(int size, const char* name);
int Hunk_LowMark();
void Hunk_FreeToLowMark(int mark);
// Releases an active temporary block first.
int Hunk_HighMark();
void Hunk_FreeToHighMark(int mark);
// A zeroed block at the high end named "temp"; null when it does not fit.
void* Hunk_HighAllocName(int size);
// The one temporary block, valid until the next temporary allocation or high-end release.
void* Hunk_TempAlloc(int size);
// The silent form of `hunk_print`'s checks; fatal on a damaged block.
void Hunk_Check();
void Hunk_Print_f();

// The free space between the two ends, where the cache lives.
uint8_t* Hunk_LowEnd();
uint8_t* Hunk_HighEnd();

extern int host_hunklevel;
