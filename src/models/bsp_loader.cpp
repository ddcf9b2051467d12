#include "models/bsp_loader.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "models/bsp_format.h"
#include "models/hooks.h"
#include "models/model.h"
#include "models/model_table.h"
#include "models/visibility.h"

namespace {

template <typename T>
T* HunkArray(int64_t count) {
    return static_cast<T*>(Hunk_Alloc(static_cast<int>(count * static_cast<int64_t>(sizeof(T))), currentbasename));
}

// The number of records in a lump, fatal "MOD_LoadBmodel: funny lump size" when it does not divide.
int RecordCount(const bsplump_t& lump, int size) {
    if (lump.Length() % size) Sys_Error("MOD_LoadBmodel: funny lump size in %s", currentmodel->name);
    return lump.Length() / size;
}

bspfile_t ReadHeader(const uint8_t* data, int size) {
    if (size < BSP_HEADER_SIZE) Mod_Refuse("%d bytes is too short for a map header", size);
    ByteReader reader(data, static_cast<size_t>(size));
    bspfile_t file{};
    file.version = reader.I32();
    currentmodel->versionword = file.version;
    switch (file.version) {
        case BSPVERSION: file.format = BSPFORMAT_NARROW; break;
        case BSPVERSION_K46:
            file.format = BSPFORMAT_NARROW;
            file.k46 = true;
            break;
        case BSPVERSION_2PSB: file.format = BSPFORMAT_2PSB; break;
        case BSPVERSION_BSP2: file.format = BSPFORMAT_BSP2; break;
        default:
            Sys_Error("Mod_LoadBrushModel: %s has unsupported version number (%i)", currentmodel->name, file.version);
    }
    for (int i = 0; i < HEADER_LUMPS; ++i) {
        const int32_t offset = reader.I32();
        const int32_t length = reader.I32();
        if (offset < 0 || length < 0) Mod_Refuse("lump %d has a negative offset or length", i);
        if (length > 0 && static_cast<int64_t>(offset) + length > size) Mod_Refuse("lump %d ends past the file", i);
        if (length > 0) file.lumps[i].bytes = {data + offset, static_cast<size_t>(length)};
        file.lumps[i].fileofs = static_cast<uint32_t>(offset);
    }
    return file;
}

void LoadVertexes(const bsplump_t& lump) {
    const int count = RecordCount(lump, 12);
    ByteReader reader(lump.bytes);
    currentmodel->vertexlist = HunkArray<vec3_t>(count);
    currentmodel->vertexcount = count;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < 3; ++j) currentmodel->vertexlist[i][j] = reader.F32();
}

void LoadEdges(const bspfile_t& file, const bsplump_t& lump) {
    const bool narrow = file.format == BSPFORMAT_NARROW;
    const int count = RecordCount(lump, narrow ? 4 : 8);
    ByteReader reader(lump.bytes);
    currentmodel->edgelist = HunkArray<std::array<uint32_t, 2>>(count);
    currentmodel->edgecount = count;
    for (int i = 0; i < count; ++i)
        for (uint32_t& vertex : currentmodel->edgelist[i]) {
            vertex = narrow ? reader.U16() : reader.U32();
            if (vertex >= static_cast<uint32_t>(currentmodel->vertexcount))
                Mod_Refuse("edge %d names vertex %u of %d", i, vertex, currentmodel->vertexcount);
        }
}

void LoadSurfedges(const bsplump_t& lump) {
    const int count = RecordCount(lump, 4);
    ByteReader reader(lump.bytes);
    currentmodel->surfedgelist = HunkArray<int32_t>(count);
    currentmodel->surfedgecount = count;
    for (int i = 0; i < count; ++i) {
        const int32_t edge = reader.I32();
        const int64_t number = edge < 0 ? -static_cast<int64_t>(edge) : edge;
        if (number >= currentmodel->edgecount)
            Mod_Refuse("surfedge %d names edge %d of %d", i, edge, currentmodel->edgecount);
        currentmodel->surfedgelist[i] = edge;
    }
}

void LoadPlanes(const bsplump_t& lump) {
    const int count = RecordCount(lump, 20);
    ByteReader reader(lump.bytes);
    currentmodel->planelist = HunkArray<bspplane_t>(count);
    currentmodel->planecount = count;
    for (int i = 0; i < count; ++i) {
        bspplane_t& plane = currentmodel->planelist[i];
        for (int j = 0; j < 3; ++j) plane.normal[j] = reader.F32();
        plane.dist = reader.F32();
        plane.type = static_cast<uint8_t>(reader.I32());
        plane.signbits = PlaneSignBits(plane);
    }
}

void LoadMarksurfaces(const bspfile_t& file, const bsplump_t& lump) {
    const bool narrow = file.format == BSPFORMAT_NARROW;
    const int size = narrow ? 2 : 4;
    if (lump.Length() % size) Host_Error("Mod_LoadMarksurfaces: funny lump size in %s", currentmodel->name);
    const int count = lump.Length() / size;
    ByteReader reader(lump.bytes);
    currentmodel->marksurfacelist = HunkArray<int32_t>(count);
    currentmodel->marksurfacecount = count;
    if (narrow && count > 32767) Con_DWarning("%i marksurfaces exceeds standard limit of 32767.\n", count);
    for (int i = 0; i < count; ++i) {
        if (narrow) {
            const uint16_t surface = reader.U16();
            if (surface >= currentmodel->surfacecount) Sys_Error("Mod_LoadMarksurfaces: bad surface number");
            currentmodel->marksurfacelist[i] = surface;
        } else {
            const int32_t surface = reader.I32();
            if (surface < 0 || surface >= currentmodel->surfacecount)
                Host_Error("Mod_LoadMarksurfaces: bad surface number");
            currentmodel->marksurfacelist[i] = surface;
        }
    }
}

void LoadVisibility(const bsplump_t& lump) {
    currentmodel->visrows = nullptr;
    currentmodel->vissize = 0;
    if (!lump.Length()) return;
    currentmodel->visrows = HunkArray<uint8_t>(lump.Length());
    std::memcpy(currentmodel->visrows, lump.bytes.data(), lump.bytes.size());
    currentmodel->vissize = lump.Length();
}

// The leaf fields every variant shares once they are read.
struct leafrecord_t {
    int32_t contents, visofs;
    float mins[3], maxs[3];
    uint32_t firstmark, nummarks;
    uint8_t ambient[4];
};

void StoreLeaf(int number, const leafrecord_t& record) {
    model_t* model = currentmodel;
    if (record.contents >= 0) Mod_Refuse("leaf %d has contents %d", number, record.contents);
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

void ProcessWideLeafs(const bspfile_t& file, const bsplump_t& lump) {
    const bool floats = file.format == BSPFORMAT_BSP2;
    const int size = floats ? 44 : 32;
    if (lump.Length() % size) Sys_Error("Mod_ProcessLeafs: funny lump size in %s", currentmodel->name);
    const int count = lump.Length() / size;
    currentmodel->leaflist = HunkArray<bspleaf_t>(count);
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

bspnode_t* NodeChild(const bspfile_t& file, int64_t child) {
    model_t* model = currentmodel;
    int64_t leaf;
    if (file.format == BSPFORMAT_NARROW) {
        if (child < model->nodecount) return &model->nodelist[child];
        leaf = 65535 - child;
    } else {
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

void LoadNodes(const bspfile_t& file, const bsplump_t& lump) {
    model_t* model = currentmodel;
    const int size = file.format == BSPFORMAT_NARROW ? 24 : file.format == BSPFORMAT_2PSB ? 32 : 44;
    if (lump.Length() % size)
        Sys_Error(file.format == BSPFORMAT_NARROW ? "MOD_LoadBmodel: funny lump size in %s"
                                                  : "Mod_LoadNodes: funny lump size in %s",
                  model->name);
    const int count = lump.Length() / size;
    if (count == 0) Mod_Refuse("the map has no nodes");
    if (file.format == BSPFORMAT_NARROW && count > 32767)
        Con_DWarning("%i nodes exceeds standard limit of 32767.\n", count);
    model->nodelist = HunkArray<bspnode_t>(count);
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
        node.contents = 0;
        node.plane = &model->planelist[planenum];
        for (int j = 0; j < 2; ++j) node.children[j] = NodeChild(file, children[j]);
    }
}

// A tree that leads back into itself would be walked for ever.
void RefuseCycles(int count, const char* what, int (*child)(int node, int side)) {
    std::vector<uint8_t> state(static_cast<size_t>(count), 0);  // 0 unseen, 1 on the path, 2 done
    std::vector<std::pair<int, int>> path;
    for (int start = 0; start < count; ++start) {
        if (state[start]) continue;
        path.push_back({start, 0});
        state[start] = 1;
        while (!path.empty()) {
            auto& [node, side] = path.back();
            if (side == 2) {
                state[node] = 2;
                path.pop_back();
                continue;
            }
            const int next = child(node, side++);
            if (next < 0) continue;
            if (state[next] == 1) Mod_Refuse("%s %d leads back to itself", what, next);
            if (state[next] == 0) {
                state[next] = 1;
                path.push_back({next, 0});
            }
        }
    }
}

int NodeChildNumber(int node, int side) {
    const bspnode_t* child = currentmodel->nodelist[node].children[side];
    return child->contents == 0 ? static_cast<int>(child - currentmodel->nodelist) : -1;
}

int ClipnodeChildNumber(int node, int side) {
    return currentmodel->clipnodelist[node].children[side];
}

void LoadClipnodes(const bspfile_t& file, const bsplump_t& lump) {
    model_t* model = currentmodel;
    const bool narrow = file.format == BSPFORMAT_NARROW;
    const int size = narrow ? 8 : 12;
    if (lump.Length() % size) Sys_Error("Mod_LoadClipnodes: funny lump size in %s", model->name);
    const int count = lump.Length() / size;
    if (narrow && count > 32767) Con_DWarning("%i clipnodes exceeds standard limit of 32767.\n", count);
    model->clipnodelist = HunkArray<clipnode_t>(count);
    model->clipnodecount = count;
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
                child = value < count ? value : value - 65536;
            } else {
                child = reader.I32();
            }
            if (child >= count) Mod_Refuse("clipnode %d names clipnode %d of %d", i, child, count);
        }
    }
    RefuseCycles(count, "clipnode", ClipnodeChildNumber);
}

void LoadSubmodels(const bsplump_t& lump) {
    model_t* model = currentmodel;
    const int count = RecordCount(lump, 64);
    if (count == 0) Mod_Refuse("the map has no submodels");
    model->submodellist = HunkArray<submodel_t>(count);
    model->submodelcount = count;
    ByteReader reader(lump.bytes);
    for (int i = 0; i < count; ++i) {
        submodel_t& sub = model->submodellist[i];
        for (int j = 0; j < 3; ++j) sub.mins[j] = reader.F32() - 1;
        for (int j = 0; j < 3; ++j) sub.maxs[j] = reader.F32() + 1;
        for (int j = 0; j < 3; ++j) sub.origin[j] = reader.F32();
        for (int32_t& head : sub.headnode) head = reader.I32();
        sub.visleafs = reader.I32();
        sub.firstface = reader.I32();
        sub.numfaces = reader.I32();
        if (sub.headnode[0] < 0 || sub.headnode[0] >= model->nodecount)
            Mod_Refuse("submodel %d starts at node %d of %d", i, sub.headnode[0], model->nodecount);
        for (int h = 1; h <= 2; ++h) {
            // Without clipnodes a hull is open space.
            if (model->clipnodecount == 0) sub.headnode[h] = CONTENT_EMPTY;
            if (sub.headnode[h] >= model->clipnodecount)
                Mod_Refuse("submodel %d starts hull %d at clipnode %d of %d", i, h, sub.headnode[h],
                           model->clipnodecount);
        }
        if (sub.visleafs < 0 || sub.visleafs > model->leafcount - 1)
            Mod_Refuse("submodel %d has %d visible leaves of %d", i, sub.visleafs, model->leafcount - 1);
        if (sub.firstface < 0 || sub.numfaces < 0 ||
            static_cast<int64_t>(sub.firstface) + sub.numfaces > model->surfacecount)
            Mod_Refuse("submodel %d lists faces %d..%d of %d", i, sub.firstface, sub.firstface + sub.numfaces,
                       model->surfacecount);
    }
    if (model->submodellist[0].visleafs > 8192)
        Con_DWarning("%i visleafs exceeds standard limit of 8192.\n", model->submodellist[0].visleafs);
}

void MakeHull0() {
    model_t* model = currentmodel;
    auto* clipnodes = HunkArray<clipnode_t>(model->nodecount);
    for (int i = 0; i < model->nodecount; ++i) {
        const bspnode_t& node = model->nodelist[i];
        clipnodes[i].planenum = static_cast<int32_t>(node.plane - model->planelist);
        for (int j = 0; j < 2; ++j) {
            const bspnode_t* child = node.children[j];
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

int32_t LiquidKindOfWater(const bspleaf_t& leaf) {
    for (int i = 0; i < leaf.marksurfacecount; ++i) {
        const int32_t kind = currentmodel->surfacelist[leaf.firstmarksurface[i]].flags & (SURF_TELE | SURF_WATER);
        if (kind) return kind;
    }
    return 0;
}

void CheckWaterVis() {
    model_t* model = currentmodel;
    if (r_novis.value != 0) {
        model->transparentliquids = SURF_ALLLIQUIDS;
        return;
    }
    const int n = model->submodellist[0].visleafs;
    int32_t seen = 0, found = 0;
    for (int i = 1; i <= n; ++i) {
        const bspleaf_t& leaf = model->leaflist[i];
        int32_t kind;
        switch (leaf.contents) {
            case CONTENT_WATER:
                if ((found & (SURF_WATER | SURF_TELE)) == (SURF_WATER | SURF_TELE)) continue;
                kind = LiquidKindOfWater(leaf);
                if (!kind) continue;
                break;
            case CONTENT_SLIME: kind = SURF_SLIME; break;
            case CONTENT_LAVA: kind = SURF_LAVA; break;
            default: continue;
        }
        if ((found & kind) == kind) continue;
        seen |= kind;
        const uint8_t* row = Mod_DecompressVis(leaf.compressed_vis, model);
        for (int other = 1; other <= n; ++other) {
            if (!(row[(other - 1) >> 3] & (1 << ((other - 1) & 7)))) continue;
            if (model->leaflist[other].contents != leaf.contents) {
                found |= kind;
                break;
            }
        }
    }
    if (found)
        Con_DPrintf2("%s is vised for transparent%s%s%s%s\n", model->name, found & SURF_WATER ? " water" : "",
                     found & SURF_TELE ? " tele" : "", found & SURF_LAVA ? " lava" : "",
                     found & SURF_SLIME ? " slime" : "");
    model->transparentliquids = found | (SURF_ALLLIQUIDS & ~seen);
}

void FillFromSubmodel(model_t* model, const submodel_t& sub, bool ownworld) {
    const model_t* map = currentmodel;
    model->cliphulls[0].firstclipnode = sub.headnode[0];
    for (int h = 1; h < MAX_MAP_HULLS; ++h) {
        model->cliphulls[h].firstclipnode = sub.headnode[h];
        model->cliphulls[h].lastclipnode = map->clipnodecount - 1;
    }
    model->modelfirstsurface = sub.firstface;
    model->modelsurfacecount = sub.numfaces;
    model->boundsmin = sub.mins;
    model->boundsmax = sub.maxs;
    float squares = 0;
    for (int j = 0; j < 3; ++j) {
        const float extent = std::fmax(std::fabs(sub.mins[j]), std::fabs(sub.maxs[j]));
        squares += extent * extent;
    }
    const float radius = static_cast<float>(std::sqrt(static_cast<double>(squares)));
    for (int j = 0; j < 3; ++j) {
        model->yawboundsmin[j] = model->rotboundsmin[j] = -radius;
        model->yawboundsmax[j] = model->rotboundsmax[j] = radius;
    }
    // The server's own world keeps no clip bounds.
    if (!ownworld) {
        model->clipboundsmin = model->boundsmin;
        model->clipboundsmax = model->boundsmax;
    }
    model->leafcount = sub.visleafs;
}

void SetupSubmodels(model_t* map) {
    const bool ownworld = std::strcmp(map->name, model_hooks.ServerModelName()) == 0;
    if (ownworld) map->clipboundsmin = map->clipboundsmax = vec3_origin;
    FillFromSubmodel(map, map->submodellist[0], ownworld);
    for (int i = 1; i < map->submodelcount; ++i) {
        char name[16];
        COM_Format(name, sizeof name, "*%i", i);
        model_t* record = Mod_FindName(name);
        // A record already loaded for this level belongs to the world's own doors: another brush model with
        // submodels must not change their shape.
        if (record->loadstate == 0) continue;
        model_t copy = *map;
        COM_Format(copy.name, sizeof copy.name, "%s", name);
        copy.emitterstorage = nullptr;
        FillFromSubmodel(&copy, map->submodellist[i], false);
        *record = copy;
        Mod_ApplyEffects(record);
    }
}

}  // namespace

void Mod_LoadLeafs(std::span<const uint8_t> records) {
    if (records.size() % 28) Sys_Error("Mod_ProcessLeafs: funny lump size in %s", currentmodel->name);
    const int count = static_cast<int>(records.size() / 28);
    if (count > 32767) Host_Error("Mod_LoadLeafs: %i leafs exceeds limit of 32767.\n", count);
    currentmodel->leaflist = HunkArray<bspleaf_t>(count);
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

void Mod_LoadBrushModel(model_t* model, const uint8_t* data, int size) {
    model->modeltype = MODEL_BRUSH;
    const bspfile_t file = ReadHeader(data, size);
    LoadVertexes(file.lumps[LUMP_VERTEXES]);
    LoadEdges(file, file.lumps[LUMP_EDGES]);
    LoadSurfedges(file.lumps[LUMP_SURFEDGES]);
    Mod_LoadTextures(file, file.lumps[LUMP_TEXTURES]);
    Mod_LoadLighting(file, file.lumps[LUMP_LIGHTING]);
    LoadPlanes(file.lumps[LUMP_PLANES]);
    Mod_LoadTexinfo(file.lumps[LUMP_TEXINFO]);
    Mod_LoadFaces(file, file.lumps[LUMP_FACES]);
    LoadMarksurfaces(file, file.lumps[LUMP_MARKSURFACES]);
    const bool external = file.version == BSPVERSION && external_vis.value != 0 && model_hooks.ServerModelName()[0] &&
                          strcasecmp(currentbasename, model_hooks.ServerMapName()) == 0 && Mod_LoadExternalVis();
    if (!external) {
        LoadVisibility(file.lumps[LUMP_VISIBILITY]);
        if (file.format == BSPFORMAT_NARROW)
            Mod_LoadLeafs(file.lumps[LUMP_LEAFS].bytes);
        else
            ProcessWideLeafs(file, file.lumps[LUMP_LEAFS]);
    }
    if (model->leafcount == 0) Mod_Refuse("the map has no leaves");
    LoadNodes(file, file.lumps[LUMP_NODES]);
    RefuseCycles(model->nodecount, "node", NodeChildNumber);
    LoadClipnodes(file, file.lumps[LUMP_CLIPNODES]);
    Mod_LoadEntities(file.lumps[LUMP_ENTITIES]);
    LoadSubmodels(file.lumps[LUMP_MODELS]);
    MakeHull0();
    model->framecount = 2;
    CheckWaterVis();
    SetupSubmodels(model);
}
