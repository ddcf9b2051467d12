// The zone: a small first-fit heap inside the hunk for small objects that live long and die in any order
// (command arguments, alias values, cvar texts, key bindings, script strings). Exhaustion is fatal.
#pragma once

// Formats `size` bytes at `block` as the zone that the functions below use. Memory_Init carves it from the hunk.
void Z_ClearZone(void* block, int size);
// Zeroed memory of at least `size` bytes; never null.
void* Z_Malloc(int size);
// As Z_Malloc, but null when no free block is large enough, for callers that can refuse the work instead.
void* Z_TryMalloc(int size);
// Null is ignored.
void Z_Free(void* pointer);
// Null behaves as Z_Malloc; the old contents that fit are kept and the rest is zero.
void* Z_Realloc(void* pointer, int size);
// A zone-owned copy of the text.
char* Z_Strdup(const char* text);
// The consistency walk; fatal on the first fault.
void Z_CheckHeap();
