/*
 * Finds the leaf that holds a point by walking a map's node tree, and expands run-length-coded
 * visibility rows into one bit per leaf. Decoded and all-visible rows live in two file-level
 * buffers that grow to the largest map asked about. A later call may overwrite a returned row or
 * move it by realloc, so a caller that needs two decoded rows must copy the first.
 */
#include "models/visibility.h"

#include <cstdlib>
#include <cstring>

#include "core/errors.h"
#include "models/model.h"

namespace {

struct RowBuffer {
    uint8_t* bytes = nullptr;
    int capacity = 0;
};

RowBuffer decompressed;
RowBuffer allvisible;

// Rounds up to whole bytes: 9 leaves need (9 + 7) / 8 = 2.
int RowBytes(const model_t* model) {
    return (model->leafcount + 7) / 8;
}

}  // namespace

bspleaf_t* Mod_PointInLeaf(const vec3_t& point, const model_t* model) {
    if (!model || !model->nodelist) Sys_Error("Mod_PointInLeaf: bad model");
    const bspnode_t* node = model->nodelist;
    // The walk reads leaves through the node type, so `contents` must be readable in both; a
    // negative value marks a leaf.
    while (node->contents >= 0) {
        const float d = DotProduct(node->plane->normal, point) - node->plane->dist;
        node = node->children[d > 0 ? 0 : 1];
    }
    return reinterpret_cast<bspleaf_t*>(const_cast<bspnode_t*>(node));
}

const uint8_t* Mod_DecompressVis(const uint8_t* in, const model_t* model) {
    const int row = RowBytes(model);
    if (!decompressed.bytes || decompressed.capacity < row) {
        decompressed.capacity = row;
        auto* grown = static_cast<uint8_t*>(std::realloc(decompressed.bytes, static_cast<size_t>(row ? row : 1)));
        if (!grown) Sys_Error("Mod_DecompressVis: realloc() failed on %d bytes", decompressed.capacity);
        decompressed.bytes = grown;
    }
    uint8_t* out = decompressed.bytes;
    if (!in) {
        std::memset(out, 0xFF, static_cast<size_t>(row));
        return out;
    }
    const uint8_t* end = model->visrows + model->vissize;
    int written = 0;
    while (written < row && in < end) {
        // A nonzero byte is copied as it stands; a zero is followed by the count of zero bytes it
        // stands for, so 5, 0, 3, 7 becomes 5, 0, 0, 0, 7.
        if (*in) {
            out[written++] = *in++;
            continue;
        }
        if (in + 1 >= end) break;
        int run = in[1];
        in += 2;
        // A run may claim more than the row has left; uncut, the memset would pass the buffer's
        // end.
        if (run > row - written) run = row - written;
        std::memset(out + written, 0, static_cast<size_t>(run));
        written += run;
    }
    std::memset(out + written, 0, static_cast<size_t>(row - written));
    return out;
}

const uint8_t* Mod_NoVisPVS(const model_t* model) {
    const int row = RowBytes(model);
    if (!allvisible.bytes || allvisible.capacity < row) {
        allvisible.capacity = row;
        auto* grown = static_cast<uint8_t*>(std::realloc(allvisible.bytes, static_cast<size_t>(row ? row : 1)));
        if (!grown) Sys_Error("Mod_NoVisPVS: realloc() failed on %d bytes", allvisible.capacity);
        allvisible.bytes = grown;
        // Filling on growth is enough, as nothing else here writes to this buffer.
        std::memset(allvisible.bytes, 0xFF, static_cast<size_t>(row));
    }
    return allvisible.bytes;
}

const uint8_t* Mod_LeafVisibility(const bspleaf_t* leaf, const model_t* model) {
    if (leaf == model->leaflist) return Mod_NoVisPVS(model);
    return Mod_DecompressVis(leaf->compressed_vis, model);
}
