#include "kit/pack.h"

namespace kit {

Bytes PackFile(std::span<const PackEntry> entries) {
    constexpr size_t kNameBytes = 56;
    ByteWriter out;
    out.Text("PACK");
    out.Int32(0);  // directory offset, patched below
    out.Int32(static_cast<int64_t>(entries.size()) * 64);

    std::vector<int32_t> positions;
    for (const PackEntry& entry : entries) {
        positions.push_back(out.Position());
        out.Raw(entry.data);
    }
    out.PatchInt32(4, out.Position());
    for (size_t i = 0; i < entries.size(); ++i) {
        // One byte of the name field stays zero, so the name always ends inside it.
        out.Name(entries[i].name, kNameBytes - 1);
        out.Int8(0);
        out.Int32(positions[i]);
        out.Int32(static_cast<int64_t>(entries[i].data.size()));
    }
    return out.bytes;
}

}  // namespace kit
