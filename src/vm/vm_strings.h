// VM strings of the active instance. An index of 0 or more is an offset into the program's string block; a
// negative index v names engine-string slot -1 - v, which points at text the engine keeps: registered by
// pointer, copied to the hunk for the level, or copied to the zone and owned by the instance.
#pragma once

constexpr int PR_TEMPSTRING_COUNT = 256;
constexpr int PR_TEMPSTRING_SIZE = 1024;

// Never null; an index outside the block or past the used slots reads as the text at offset 0, and an emptied
// slot is a host error.
const char* PR_GetString(int index);
// The index of engine text, referenced and not copied: it must outlive the instance's use of it. 0 for null;
// text inside the string block gives its offset, and text already registered keeps its slot.
int PR_RegisterEngineString(const char* text);
// The next of the 256 buffers of 1024 bytes that both instances share in turn.
char* PR_GetTempString();

// A zone copy registered in a slot that the instance owns and frees with itself.
int PR_NewOwnedString(const char* text);
// Whether the index names a slot whose text this instance owns.
bool PR_IsOwnedString(int index);
// Frees an owned string and empties its slot; false (and nothing done) when the index is not owned.
bool PR_FreeOwnedString(int index);

// Slot management for the level strings and the release of an instance.
int PR_TakeFreeStringSlot();
void PR_SetStringSlot(int slot, const char* text);
// Empties every owned slot (highest first) and drops the slot table and indexes.
void PR_FreeStrings();
