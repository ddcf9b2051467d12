// gfx.wad, the WAD2 archive of the small 2D pictures (character set, icons, status-bar panels). Loaded whole at
// start-up and at a game-directory change; its directory is checked once, so lookups can trust it.
#pragma once

#include <cstdint>

constexpr char TYP_PICTURE = 'B';

// One directory record, corrected: offsets and sizes inside the file, the name lower case and zero-filled.
struct wadlump_t {
    int32_t filepos;
    int32_t disksize;
    int32_t size;
    char type;
    char compression;
    char pad1, pad2;
    char name[16];  // not terminated when all 16 are used
};

// A picture lump begins with its width and height; width * height palette indices follow.
struct wadpic_t {
    int32_t width;
    int32_t height;
};

// Frees the previous archive and loads the archive (gfx.wad) through the search path; fatal when it is missing.
void W_LoadWadFile(const char* filename = "gfx.wad");
// The lump's data inside the loaded archive, with its record in `lump` when given; null when no lump has the
// name (compared lower case, by at most 16 characters).
const uint8_t* W_FindLump(const char* name, const wadlump_t** lump);
// As W_FindLump; fatal when the lump is missing.
const uint8_t* W_GetLumpName(const char* name, const wadlump_t** lump = nullptr);
// The width and height at the start of a picture lump; zero for a lump under 8 bytes.
wadpic_t W_PictureSize(const uint8_t* data, const wadlump_t& lump);
