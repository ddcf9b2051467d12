/*
 * Builds the archive in one pass: header, aligned lump data, then the directory. Each lump's
 * position is noted as it is written and used again in its directory entry.
 */
#include "kit/wad.h"

namespace kit {

WadLump WadPictureLump(std::string name, const Picture& picture) {
    return {std::move(name), kWadPicture, PictureBytes(picture)};
}

Bytes WadFile(std::span<const WadLump> lumps) {
    ByteWriter out;
    out.Text("WAD2");
    out.Int32(static_cast<int64_t>(lumps.size()));
    out.Int32(0);  // directory offset, patched below

    std::vector<int32_t> positions;
    for (const WadLump& lump : lumps) {
        out.AlignTo(4);
        positions.push_back(out.Position());
        out.Raw(lump.data);
    }
    out.AlignTo(4);
    // Offset 8 follows the four magic bytes and the lump count. It can be filled in only now that
    // the data's length is known.
    out.PatchInt32(8, out.Position());
    for (size_t i = 0; i < lumps.size(); ++i) {
        const auto size = static_cast<int64_t>(lumps[i].data.size());
        out.Int32(positions[i]);
        out.Int32(size);  // stored size
        out.Int32(size);  // size; nothing is compressed
        out.Int8(lumps[i].type);
        out.Int8(0);
        out.Int16(0);
        out.Name(lumps[i].name, 16);
    }
    return out.bytes;
}

}  // namespace kit
