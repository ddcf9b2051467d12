/*
 * Collects the visibility rows of all leaves near a point into one bit set and tests edicts
 * against it. `SV_FatPVS` sizes and clears the shared buffer, then walks the tree, and each leaf
 * reached is merged in by `OrRow`. `SV_AddToFatPVS` therefore relies on an earlier `SV_FatPVS`
 * call for the same world.
 */
#include "server/visibility.h"

#include <cstdlib>
#include <cstring>

#include "core/errors.h"
#include "models/model.h"
#include "models/visibility.h"
#include "vm/edict.h"

namespace {

constexpr float FAT_DISTANCE = 8;

struct fatpvs_t {
    uint8_t* bytes;
    int capacity;
    int row;
};
fatpvs_t fat;

void OrRow(const uint8_t* row) {
    int i = 0;
    // Whole words first; the row's tail a byte at a time.
    for (; i + 8 <= fat.row; i += 8) {
        // Copied through locals because neither row is known to be aligned for 64-bit access.
        uint64_t a, b;
        std::memcpy(&a, fat.bytes + i, 8);
        std::memcpy(&b, row + i, 8);
        a |= b;
        std::memcpy(fat.bytes + i, &a, 8);
    }
    for (; i < fat.row; ++i) fat.bytes[i] |= row[i];
}

}  // namespace

void SV_AddToFatPVS(const vec3_t& point, const bspnode_t* node, const model_t* world) {
    while (node->contents >= 0) {
        const float d = DotProduct(point, node->plane->normal) - node->plane->dist;
        if (d > FAT_DISTANCE) {
            node = node->children[0];
        } else if (d < -FAT_DISTANCE) {
            node = node->children[1];
        } else {
            // Within 8 units of the plane both sides count: recursion takes the front, the loop
            // the back.
            SV_AddToFatPVS(point, node->children[0], world);
            node = node->children[1];
        }
    }
    if (node->contents == CONTENT_SOLID) return;
    OrRow(Mod_LeafVisibility(reinterpret_cast<const bspleaf_t*>(node), world));
}

const uint8_t* SV_FatPVS(const vec3_t& point, const model_t* world) {
    fat.row = (world->leafcount + 7) / 8;
    if (!fat.bytes || fat.capacity < fat.row) {
        // Never asks for 0 bytes, for which `realloc` may return null and look like a failure.
        auto* grown = static_cast<uint8_t*>(std::realloc(fat.bytes, static_cast<size_t>(fat.row ? fat.row : 1)));
        if (!grown) Sys_Error("SV_FatPVS: realloc() failed on %d bytes", fat.row);
        fat.bytes = grown;
        fat.capacity = fat.row;
    }
    std::memset(fat.bytes, 0, static_cast<size_t>(fat.row));
    SV_AddToFatPVS(point, world->nodelist, world);
    return fat.bytes;
}

bool SV_EdictVisible(const edict_t* ed, const uint8_t* pvs) {
    if (ed->num_leafs == 0) return true;
    for (int i = 0; i < ed->num_leafs; ++i) {
        const int leaf = ed->leafnums[i];
        // Leaf 10 is bit 2 of byte 1.
        if (pvs[leaf >> 3] & (1 << (leaf & 7))) return true;
    }
    return ed->num_leafs == MAX_ENT_LEAFS;
}
