// WAD2 archives (gfx.wad): named lumps, mostly pictures, with their directory at the end.
#pragma once

#include <span>
#include <string>

#include "kit/bytes.h"
#include "kit/picture.h"

namespace kit {

constexpr uint8_t kWadPicture = 'B';  // int32 width, int32 height, indices (PictureBytes)
constexpr uint8_t kWadRaw = 'D';      // bytes with no header of their own, such as the character set

struct WadLump {
    std::string name;  // at most 16 characters; stored as given, the engine lowers the case itself
    uint8_t type = kWadPicture;
    Bytes data;
};

WadLump WadPictureLump(std::string name, const Picture& picture);

// Lump data starts on 4-byte boundaries. Throws std::length_error for a name of more than 16 characters.
Bytes WadFile(std::span<const WadLump> lumps);

}  // namespace kit
