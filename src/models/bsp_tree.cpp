// The map's tree: leaves, nodes and clipnodes with their children, checked as they are read, and hull 0 made
// from the nodes.
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/errors.h"
#include "models/bsp_format.h"
#include "models/model.h"
#include "models/model_table.h"

namespace {

// The common form of a leaf, wide enough for all variants, so that the checks in StoreLeaf are
// written once.
struct leafrecord_t {
    int32_t contents, visofs;
    float mins[3], maxs[3];
    uint32_t firstmark, nummarks;
    uint8_t ambient[4];
};

// Needs the marksurfaces and the visibility data in place, because the leaf is checked against
// them and keeps pointers into them.
void StoreLeaf(int number, const leafrecord_t& record) {
    model_t* model = currentmodel;
    // Leaves must have negative contents, as nodes have 0 and the sign is the only thing that
    // tells a child pointer's kind.
    if (record.contents >= 0) Mod_Refuse("leaf %d has contents %d", number, record.contents);
    // Adding in 64 bits keeps a huge firstmark from wrapping round to a sum that passes.
    if (static_cast<uint64_t>(record.firstmark) + record.nummarks > static_cast<uint64_t>(model->marksurfacecount))
        Mod_Refuse("leaf %d lists marksurfaces %u..%u of %d", number, record.firstmark,
                   record.firstmark + record.nummarks, model->marksurfacecount);
    bspleaf_t& leaf = model->leaflist[number];
    leaf.contents = record.contents;
    for (int j = 0; j < 3; ++j) {
        leaf.minmaxs[j] = record.mins[j];
        leaf.minmaxs[3 + j] = record.maxs[j];
    }
    leaf.marksurfacecount = static_cast<int32_t>(record.nummarks);
    leaf.firstmarksurface = model->marksurfacelist + record.firstmark;
    // An offset outside the data gives no row, so the leaf sees everything.
    const bool hasrow = record.visofs >= 0 && model->visrows && record.visofs < model->vissize;
    leaf.compressed_vis = hasrow ? model->visrows + record.visofs : nullptr;
    leaf.efrags = nullptr;
    std::memcpy(leaf.ambient_level, record.ambient, 4);
}

// Turns a child number from the file into a pointer to a node or, cast to the node type, to a
// leaf. The leaves must already be loaded. A number that fits neither is reported and led to leaf
// 0, so the load goes on.
bspnode_t* NodeChild(const bspfile_t& file, int64_t child) {
    model_t* model = currentmodel;
    int64_t leaf;
    if (file.format == BSPFORMAT_NARROW) {
        if (child < model->nodecount) return &model->nodelist[child];
        // Narrow children are unsigned and count leaves down from the top: 65535 is leaf 0 and
        // 65534 is leaf 1. Node numbers are tried first, which lets a map have more than 32767
        // nodes.
        leaf = 65535 - child;
    } else {
        // In BSP2 a child of 0 is not taken as the root; it gives leaf -1 below and so ends as
        // leaf 0. Negative children name leaves, with -1 for leaf 0 and -2 for leaf 1.
        const int64_t firstnode = file.format == BSPFORMAT_BSP2 ? 1 : 0;
        if (child >= firstnode && child < model->nodecount) return &model->nodelist[child];
        leaf = -1 - child;
    }
    if (leaf < 0 || leaf >= model->leafcount) {
        Con_Printf("Mod_LoadNodes: invalid leaf index %i (file has only %i leafs)\n", static_cast<int>(leaf),
                   model->leafcount);
        leaf = 0;
    }
    return reinterpret_cast<bspnode_t*>(&model->leaflist[leaf]);
}

void ReadNodes(const bspfile_t& file, const bsplump_t& lump) {
    model_t* model = currentmodel;
    // The plane number takes 4 bytes in each variant. Narrow records use 16 bits for the rest,
    // 2PSB widens the children and face range to 32 bits, and BSP2 also stores the bounds as
    // floats.
    const int size = file.format == BSPFORMAT_NARROW ? 24 : file.format == BSPFORMAT_2PSB ? 32 : 44;
    if (lump.Length() % size)
        Sys_Error(file.format == BSPFORMAT_NARROW ? "MOD_LoadBmodel: funny lump size in %s"
                                                  : "Mod_LoadNodes: funny lump size in %s",
                  model->name);
    const int count = lump.Length() / size;
    // Node 0 is the root, so a tree without nodes has nowhere to start.
    if (count == 0) Mod_Refuse("the map has no nodes");
    if (file.format == BSPFORMAT_NARROW && count > 32767)
        Con_DWarning("%i nodes exceeds standard limit of 32767.\n", count);
    // The array and its count must be set before the loop, since NodeChild takes addresses of
    // nodes that are not read yet.
    model->nodelist = Mod_HunkArray<bspnode_t>(count);
    model->nodecount = count;
    ByteReader reader(lump.bytes);
    for (int i = 0; i < count; ++i) {
        bspnode_t& node = model->nodelist[i];
        const int32_t planenum = reader.I32();
        int64_t children[2];
        for (int64_t& child : children) child = file.format == BSPFORMAT_NARROW ? reader.U16() : reader.I32();
        for (int j = 0; j < 6; ++j) node.minmaxs[j] = file.format == BSPFORMAT_BSP2 ? reader.F32() : reader.I16();
        node.firstsurface = file.format == BSPFORMAT_NARROW ? reader.U16() : reader.U32();
        node.surfacecount = file.format == BSPFORMAT_NARROW ? reader.U16() : reader.U32();
        if (planenum < 0 || planenum >= model->planecount)
            Mod_Refuse("node %d names plane %d of %d", i, planenum, model->planecount);
        if (static_cast<uint64_t>(node.firstsurface) + node.surfacecount > static_cast<uint64_t>(model->surfacecount))
            Mod_Refuse("node %d lists faces %u..%u of %d", i, node.firstsurface, node.firstsurface + node.surfacecount,
                       model->surfacecount);
        // Zero is what marks this record as a node for NodeChildNumber and Mod_MakeHull0.
        node.contents = 0;
        node.plane = &model->planelist[planenum];
        for (int j = 0; j < 2; ++j) node.children[j] = NodeChild(file, children[j]);
    }
}

// A tree that leads back into itself would be walked for ever.
void RefuseCycles(int count, const char* what, int (*child)(int node, int side)) {
    // The walk keeps its own path on the heap instead of recursing, so a very deep tree cannot
    // exhaust the stack.
    std::vector<uint8_t> state(static_cast<size_t>(count), 0);  // 0 unseen, 1 on the path, 2 done
    std::vector<std::pair<int, int>> path;
    for (int start = 0; start < count; ++start) {
        if (state[start]) continue;
        path.push_back({start, 0});
        state[start] = 1;
        while (!path.empty()) {
            // These refer into the vector's last element, so they must not be used after the push
            // below, which may move the storage.
            auto& [node, side] = path.back();
            if (side == 2) {
                state[node] = 2;
                path.pop_back();
                continue;
            }
            // The side is advanced before going down, so that the walk takes up the other child
            // when it returns here. A negative number is a leaf or contents and ends the branch.
            const int next = child(node, side++);
            if (next < 0) continue;
            // Only a node still on the path closes a loop: with 0 leading to 1 and 1 back to 0,
            // node 0 is met in state 1. A finished node may be reached again from another parent
            // and is not walked twice.
            if (state[next] == 1) Mod_Refuse("%s %d leads back to itself", what, next);
            if (state[next] == 0) {
                state[next] = 1;
                path.push_back({next, 0});
            }
        }
    }
}

// Reads the child's contents, so all nodes must be filled in first. Subtracting the array's start
// from the pointer gives the node's number.
int NodeChildNumber(int node, int side) {
    const bspnode_t* child = currentmodel->nodelist[node].children[side];
    return child->contents == 0 ? static_cast<int>(child - currentmodel->nodelist) : -1;
}

// Clipnode children are already numbers, with contents negative, which is the form RefuseCycles
// expects.
int ClipnodeChildNumber(int node, int side) {
    return currentmodel->clipnodelist[node].children[side];
}

}  // namespace

// Reads the leaves of the two wide variants. Their records differ only in the bounds, 24 bytes of
// floats in BSP2 against 12 bytes of 16-bit integers.
void Mod_LoadWideLeafs(const bspfile_t& file, const bsplump_t& lump) {
    const bool floats = file.format == BSPFORMAT_BSP2;
    const int size = floats ? 44 : 32;
    if (lump.Length() % size) Sys_Error("Mod_ProcessLeafs: funny lump size in %s", currentmodel->name);
    const int count = lump.Length() / size;
    currentmodel->leaflist = Mod_HunkArray<bspleaf_t>(count);
    currentmodel->leafcount = count;
    ByteReader reader(lump.bytes);
    for (int i = 0; i < count; ++i) {
        leafrecord_t record{};
        record.contents = reader.I32();
        record.visofs = reader.I32();
        for (float& v : record.mins) v = floats ? reader.F32() : reader.I16();
        for (float& v : record.maxs) v = floats ? reader.F32() : reader.I16();
        record.firstmark = reader.U32();
        record.nummarks = reader.U32();
        for (uint8_t& level : record.ambient) level = reader.U8();
        StoreLeaf(i, record);
    }
}

// Needs the planes loaded. Hulls 1 and 2 share one array of clipnodes and one of planes, and
// differ here only in the box they stand for.
void Mod_LoadClipnodes(const bspfile_t& file, const bsplump_t& lump) {
    model_t* model = currentmodel;
    const bool narrow = file.format == BSPFORMAT_NARROW;
    const int size = narrow ? 8 : 12;
    if (lump.Length() % size) Sys_Error("Mod_LoadClipnodes: funny lump size in %s", model->name);
    const int count = lump.Length() / size;
    if (narrow && count > 32767) Con_DWarning("%i clipnodes exceeds standard limit of 32767.\n", count);
    model->clipnodelist = Mod_HunkArray<clipnode_t>(count);
    model->clipnodecount = count;
    // Each row holds the minimums and then the maximums, which is why the copy below reads from j
    // and 3 + j.
    static const float boxes[2][6] = {{-16, -16, -24, 16, 16, 32}, {-32, -32, -24, 32, 32, 64}};
    for (int h = 1; h <= 2; ++h) {
        cliphull_t& hull = model->cliphulls[h];
        hull.clipnodes = model->clipnodelist;
        hull.planes = model->planelist;
        hull.firstclipnode = 0;
        hull.lastclipnode = count - 1;
        for (int j = 0; j < 3; ++j) {
            hull.clip_mins[j] = boxes[h - 1][j];
            hull.clip_maxs[j] = boxes[h - 1][3 + j];
        }
    }
    ByteReader reader(lump.bytes);
    for (int i = 0; i < count; ++i) {
        clipnode_t& node = model->clipnodelist[i];
        node.planenum = reader.I32();
        if (node.planenum < 0 || node.planenum >= model->planecount)
            Host_Error("Mod_LoadClipnodes: planenum out of bounds");
        for (int32_t& child : node.children) {
            if (narrow) {
                const int32_t value = reader.U16();
                // Values below the count are clipnodes and the rest are negative contents: 65535
                // becomes -1, empty, and 65534 becomes -2, solid. Testing against the count
                // instead of the sign bit leaves room for more than 32767 clipnodes.
                child = value < count ? value : value - 65536;
            } else {
                child = reader.I32();
            }
            // This can fail only for wide records, as the narrow conversion above already yields a
            // number below the count or a negative one.
            if (child >= count) Mod_Refuse("clipnode %d names clipnode %d of %d", i, child, count);
        }
    }
    RefuseCycles(count, "clipnode", ClipnodeChildNumber);
}

// The narrow leaf is 28 bytes, with a 16-bit marksurface range. Unlike the node count, a leaf
// count over 32767 is an error and not just a warning.
void Mod_LoadLeafs(std::span<const uint8_t> records) {
    if (records.size() % 28) Sys_Error("Mod_ProcessLeafs: funny lump size in %s", currentmodel->name);
    const int count = static_cast<int>(records.size() / 28);
    if (count > 32767) Host_Error("Mod_LoadLeafs: %i leafs exceeds limit of 32767.\n", count);
    currentmodel->leaflist = Mod_HunkArray<bspleaf_t>(count);
    currentmodel->leafcount = count;
    ByteReader reader(records);
    for (int i = 0; i < count; ++i) {
        leafrecord_t record{};
        record.contents = reader.I32();
        record.visofs = reader.I32();
        for (float& v : record.mins) v = reader.I16();
        for (float& v : record.maxs) v = reader.I16();
        record.firstmark = reader.U16();
        record.nummarks = reader.U16();
        for (uint8_t& level : record.ambient) level = reader.U8();
        StoreLeaf(i, record);
    }
}

void Mod_LoadNodes(const bspfile_t& file, const bsplump_t& lump) {
    ReadNodes(file, lump);
    // The check has to wait for the whole array, because a child may be a node that comes later in
    // the lump.
    RefuseCycles(currentmodel->nodecount, "node", NodeChildNumber);
}

// Rewrites the loaded nodes as clipnodes with the same numbering, so hull 0 can be walked like the
// others. The hull's box is not set here.
void Mod_MakeHull0() {
    model_t* model = currentmodel;
    auto* clipnodes = Mod_HunkArray<clipnode_t>(model->nodecount);
    for (int i = 0; i < model->nodecount; ++i) {
        const bspnode_t& node = model->nodelist[i];
        clipnodes[i].planenum = static_cast<int32_t>(node.plane - model->planelist);
        for (int j = 0; j < 2; ++j) {
            const bspnode_t* child = node.children[j];
            // A leaf is reduced to its contents, and a node becomes its index in the array.
            clipnodes[i].children[j] =
                child->contents < 0 ? child->contents : static_cast<int32_t>(child - model->nodelist);
        }
    }
    cliphull_t& hull = model->cliphulls[0];
    hull.clipnodes = clipnodes;
    hull.planes = model->planelist;
    hull.firstclipnode = 0;
    hull.lastclipnode = model->nodecount - 1;
}
