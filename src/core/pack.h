// Pack files: a flat, read-only archive of game data ("PACK", directory offset and length, then 64-byte records
// of name, offset and length). A pack stays open in the file table while it is on the search path.
#pragma once

#include <cstdint>
#include <vector>

constexpr int MAX_FILES_IN_PACK = 2048;

struct packentry_t {
    char name[64];
    int32_t filepos;
    int32_t filelen;
};

struct packfile_t {
    char filename[260];
    int handle;  // its slot in the file table
    int numfiles;
    packentry_t* files;  // in directory order
    // Open addressing over the entries: entry number + 1, or 0 for an empty slot; the first of equal names wins.
    std::vector<int32_t> index;
};

// Null when the file is missing, its length is unknown or it has no files. A damaged header or directory is
// fatal; an entry outside the file is skipped with a warning.
packfile_t* COM_OpenPackFile(const char* path);
// Closes the stream, empties its table slot and frees the record.
void COM_ClosePackFile(packfile_t* pack);
// The entry of exactly this name (case-sensitive), or null.
const packentry_t* COM_FindPackEntry(const packfile_t* pack, const char* name);
