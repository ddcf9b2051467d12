// Image files read: TGA (uncompressed and run-length) and PCX, from the game's search path, as RGBA pixels on
// the hunk. A file ends at its own length, also inside a pack; bytes past it read as 255. Malformed files are
// fatal; a missing one is not.
#pragma once

#include <cstdint>
#include <cstdio>

// The name of the file being loaded, for the readers' messages.
extern char loadfilename[260];

// "<name>.tga", else "<name>.pcx"; null when neither exists.
uint8_t* Image_LoadImage(const char* name, int* width, int* height);
// `length` bytes of `file` from its current position are the image; the file is closed.
uint8_t* Image_LoadTGA(FILE* file, int length, int* width, int* height);
uint8_t* Image_LoadPCX(FILE* file, int length, int* width, int* height);
