/*
 * Turns the pictures of a finished build into TGA files. It looks up the palette in the pack
 * first, since indices mean nothing without it, then walks the pack and the wad and converts each
 * entry whose size fits a picture. The build itself is only read.
 */
#include "generator/preview.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "kit/image_files.h"

namespace {

// Little-endian: bytes 64, 1, 0, 0 give 320. The caller must make sure that four bytes exist at
// `at`. The top byte is made unsigned before its shift because it can reach the sign bit.
int32_t ReadInt32(const kit::Bytes& data, size_t at) {
    return static_cast<int32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                static_cast<uint32_t>(data[at + 3]) << 24);
}

void WriteImage(const std::filesystem::path& path, const kit::Bytes& palette, int width, int height,
                const uint8_t* indices, uint8_t transparent) {
    kit::RgbaImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        const uint8_t v = indices[i];
        // The palette holds three bytes per index, so index 2 reads bytes 6 to 8.
        image.pixels.insert(image.pixels.end(), {palette[v * 3], palette[v * 3 + 1], palette[v * 3 + 2],
                                                 static_cast<uint8_t>(v == transparent ? 0 : 255)});
    }
    const kit::Bytes tga = kit::TgaFile(image);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(tga.data()), static_cast<std::streamsize>(tga.size()));
}

// A picture's bytes as a .lmp file or a picture lump: width, height, indices; false when they do not fit.
bool IsPicture(const kit::Bytes& data) {
    if (data.size() < 8) return false;
    // 64 bits keep the product of two large sizes from overflowing. A 320 x 24 bar must have
    // exactly 7688 bytes.
    const int64_t w = ReadInt32(data, 0), h = ReadInt32(data, 4);
    return w > 0 && h > 0 && w * h + 8 == static_cast<int64_t>(data.size());
}

}  // namespace

void Sample_WritePreview(const SampleBuild& build, const std::filesystem::path& folder) {
    auto palette = std::find_if(build.pack.begin(), build.pack.end(),
                                [](const kit::PackEntry& e) { return e.name == "gfx/palette.lmp"; });
    if (palette == build.pack.end()) throw std::runtime_error("no palette to preview with");
    std::filesystem::create_directories(folder);
    for (const kit::PackEntry& entry : build.pack) {
        if (!entry.name.starts_with("gfx/") || !entry.name.ends_with(".lmp") || !IsPicture(entry.data)) continue;
        // Drops the four characters of "gfx/" and the four of ".lmp".
        const std::string name = entry.name.substr(4, entry.name.size() - 8);
        WriteImage(folder / (name + ".tga"), palette->data, ReadInt32(entry.data, 0), ReadInt32(entry.data, 4),
                   entry.data.data() + 8, 255);
    }
    for (const kit::WadLump& lump : build.wad) {
        // The character set has no size header, so it is recognised by name and length, and its
        // transparent index is 0 instead of 255.
        if (lump.name == "conchars" && lump.data.size() == 128 * 128) {
            WriteImage(folder / "wad_conchars.tga", palette->data, 128, 128, lump.data.data(), 0);
        } else if (lump.type == kit::kWadPicture && IsPicture(lump.data)) {
            WriteImage(folder / ("wad_" + lump.name + ".tga"), palette->data, ReadInt32(lump.data, 0),
                       ReadInt32(lump.data, 4), lump.data.data() + 8, 255);
        }
    }
}
