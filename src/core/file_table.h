// The table of open file streams behind integer handles. Slot 0 is never used, so a handle is 1..31; packs keep
// their slot for as long as they are on the search path.
#pragma once

#include <cstdio>

constexpr int MAX_FILE_HANDLES = 32;

// The first free slot; fatal "out of handles" when the table is full.
int COM_FreeHandle();
void COM_SetHandleStream(int handle, FILE* file);
// Null for a free slot or a handle out of range.
FILE* COM_HandleStream(int handle);
// Closes the stream and empties the slot.
void COM_ReleaseHandle(int handle);
// Opens `path` for writing in a new slot; fatal "Error opening %s: %s" when it cannot be created.
int COM_OpenWriteHandle(const char* path);
