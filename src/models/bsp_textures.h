// The map's own textures and texture axes: the mip textures of the texture lump with their animation
// sequences and images, and the texinfo records that point at them.
#pragma once

#include <string_view>

struct maptexture_t;

// The texture's name, at most its 16 bytes.
std::string_view Mod_TextureName(const maptexture_t* texture);
// The map's path without "maps/" and its extension, as replacement textures are found under it.
void Mod_MapShortPath(const char* modelname, char* out, size_t size);
