/*
 * Turns the bytes of a map file into the current model. The header is split into bounded lumps
 * first, then the lump loaders fill arrays on the model one after another, and they share their
 * results through currentmodel rather than through arguments. Each index is checked against the
 * count an earlier loader stored, so the order of calls in Mod_LoadBrushModel is part of the
 * checking. Once the arrays stand, the leaves are scanned for liquids that can be seen through,
 * and the finished record is copied into one record per further submodel, all of them pointing at
 * the same arrays.
 */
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

// Gives the number of fixed-size records in a lump and stops on a remainder: with 12-byte records,
// 36 bytes make 3 and 40 bytes are an error. An empty lump gives 0, so callers that need at least
// one record must test for it.
int RecordCount(const bsplump_t& lump, int size) {
    if (lump.Length() % size) Sys_Error("MOD_LoadBmodel: funny lump size in %s", currentmodel->name);
    return lump.Length() / size;
}

// Reads the version word and the fifteen offset and length pairs, 124 bytes in all, which is why
// the size is tested before the first read. The version picks the record widths; the console
// edition uses the narrow ones and differs by its k46 flag alone. The lump spans point into data,
// so that buffer must outlive the returned value.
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
        // The sum is taken in 64 bits because two large 32-bit values would overflow. An empty
        // lump skips this test, whatever its offset, and keeps an empty span.
        if (length > 0 && static_cast<int64_t>(offset) + length > size) Mod_Refuse("lump %d ends past the file", i);
        if (length > 0) file.lumps[i].bytes = {data + offset, static_cast<size_t>(length)};
        file.lumps[i].fileofs = static_cast<uint32_t>(offset);
    }
    return file;
}

void LoadVertexes(const bsplump_t& lump) {
    const int count = RecordCount(lump, 12);
    ByteReader reader(lump.bytes);
    currentmodel->vertexlist = Mod_HunkArray<vec3_t>(count);
    currentmodel->vertexcount = count;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < 3; ++j) currentmodel->vertexlist[i][j] = reader.F32();
}

// Needs the vertexes loaded, since both ends are checked against vertexcount. Narrow files hold
// unsigned 16-bit numbers, which are widened here, so later code sees one edge layout for all
// formats.
void LoadEdges(const bspfile_t& file, const bsplump_t& lump) {
    const bool narrow = file.format == BSPFORMAT_NARROW;
    const int count = RecordCount(lump, narrow ? 4 : 8);
    ByteReader reader(lump.bytes);
    currentmodel->edgelist = Mod_HunkArray<std::array<uint32_t, 2>>(count);
    currentmodel->edgecount = count;
    for (int i = 0; i < count; ++i)
        for (uint32_t& vertex : currentmodel->edgelist[i]) {
            vertex = narrow ? reader.U16() : reader.U32();
            if (vertex >= static_cast<uint32_t>(currentmodel->vertexcount))
                Mod_Refuse("edge %d names vertex %u of %d", i, vertex, currentmodel->vertexcount);
        }
}

// The sign of a surfedge is the direction of travel along the edge: 7 starts at the first vertex
// of edge 7, and -7 at its second. The sign is kept in the stored value and dropped only for the
// range check.
void LoadSurfedges(const bsplump_t& lump) {
    const int count = RecordCount(lump, 4);
    ByteReader reader(lump.bytes);
    currentmodel->surfedgelist = Mod_HunkArray<int32_t>(count);
    currentmodel->surfedgecount = count;
    for (int i = 0; i < count; ++i) {
        const int32_t edge = reader.I32();
        // Negated in 64 bits, as the most negative 32-bit value has no positive counterpart in 32
        // bits.
        const int64_t number = edge < 0 ? -static_cast<int64_t>(edge) : edge;
        if (number >= currentmodel->edgecount)
            Mod_Refuse("surfedge %d names edge %d of %d", i, edge, currentmodel->edgecount);
        currentmodel->surfedgelist[i] = edge;
    }
}

void LoadPlanes(const bsplump_t& lump) {
    const int count = RecordCount(lump, 20);
    ByteReader reader(lump.bytes);
    currentmodel->planelist = Mod_HunkArray<bspplane_t>(count);
    currentmodel->planecount = count;
    for (int i = 0; i < count; ++i) {
        bspplane_t& plane = currentmodel->planelist[i];
        for (int j = 0; j < 3; ++j) plane.normal[j] = reader.F32();
        plane.dist = reader.F32();
        plane.type = static_cast<uint8_t>(reader.I32());
        // Computed from the plane itself, so it has to follow the reading of the normal.
        plane.signbits = PlaneSignBits(plane);
    }
}

// Runs after the faces because every entry is checked against surfacecount. The entries are stored
// as 32-bit numbers in either format. A narrow file above 32767 entries only draws a warning,
// since the count is not limited by the 16-bit surface numbers.
void LoadMarksurfaces(const bspfile_t& file, const bsplump_t& lump) {
    const bool narrow = file.format == BSPFORMAT_NARROW;
    const int size = narrow ? 2 : 4;
    if (lump.Length() % size) Host_Error("Mod_LoadMarksurfaces: funny lump size in %s", currentmodel->name);
    const int count = lump.Length() / size;
    ByteReader reader(lump.bytes);
    currentmodel->marksurfacelist = Mod_HunkArray<int32_t>(count);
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

// Copies the compressed rows, so the model holds no pointer into the file's bytes. With an empty
// lump visrows stays null and vissize 0.
void LoadVisibility(const bsplump_t& lump) {
    currentmodel->visrows = nullptr;
    currentmodel->vissize = 0;
    if (!lump.Length()) return;
    currentmodel->visrows = Mod_HunkArray<uint8_t>(lump.Length());
    std::memcpy(currentmodel->visrows, lump.bytes.data(), lump.bytes.size());
    currentmodel->vissize = lump.Length();
}

// The leaf fields every variant shares once they are read.
void Mod_LoadSubmodels(const bsplump_t& lump) {
    model_t* model = currentmodel;
    const int count = RecordCount(lump, 64);
    // Submodel 0 is the world, which Mod_CheckWaterVis and Mod_SetupSubmodels read without asking
    // whether it exists.
    if (count == 0) Mod_Refuse("the map has no submodels");
    model->submodellist = Mod_HunkArray<submodel_t>(count);
    model->submodelcount = count;
    ByteReader reader(lump.bytes);
    for (int i = 0; i < count; ++i) {
        submodel_t& sub = model->submodellist[i];
        // The box grows by one unit on each side: 0..64 in the file becomes -1..65.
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
            // Only the upper end is tested. A negative start is not an index but a contents value,
            // meaning the whole hull is of that one kind.
            if (sub.headnode[h] >= model->clipnodecount)
                Mod_Refuse("submodel %d starts hull %d at clipnode %d of %d", i, h, sub.headnode[h],
                           model->clipnodecount);
        }
        // Leaf 0 is left out of the count, so a map with 100 leaf records can have at most 99
        // visible leaves, numbered 1 to 99.
        if (sub.visleafs < 0 || sub.visleafs > model->leafcount - 1)
            Mod_Refuse("submodel %d has %d visible leaves of %d", i, sub.visleafs, model->leafcount - 1);
        if (sub.firstface < 0 || sub.numfaces < 0 ||
            static_cast<int64_t>(sub.firstface) + sub.numfaces > model->surfacecount)
            Mod_Refuse("submodel %d lists faces %d..%lld of %d", i, sub.firstface,
                       static_cast<long long>(sub.firstface) + sub.numfaces, model->surfacecount);
    }
    if (model->submodellist[0].visleafs > 8192)
        Con_DWarning("%i visleafs exceeds standard limit of 8192.\n", model->submodellist[0].visleafs);
}

// Tells water from teleporter for a leaf whose contents say just water, by the first of its
// surfaces that Classify flagged as either. Returns 0 when no surface decides it, and the caller
// then passes over the leaf.
int32_t LiquidKindOfWater(const bspleaf_t& leaf) {
    for (int i = 0; i < leaf.marksurfacecount; ++i) {
        const int32_t kind = currentmodel->surfacelist[leaf.firstmarksurface[i]].flags & (SURF_TELE | SURF_WATER);
        if (kind) return kind;
    }
    return 0;
}

// Works out which liquids may be drawn transparent. A kind qualifies when some leaf of it has a
// visibility row reaching a leaf of other contents, which means the map's visibility was computed
// through the liquid's surface. With r_novis on, rows do not matter and all kinds qualify.
void Mod_CheckWaterVis() {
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
                // One contents value covers two kinds here, so the surface search is dropped only
                // when both are settled.
                if ((found & (SURF_WATER | SURF_TELE)) == (SURF_WATER | SURF_TELE)) continue;
                kind = LiquidKindOfWater(leaf);
                if (!kind) continue;
                break;
            case CONTENT_SLIME: kind = SURF_SLIME; break;
            case CONTENT_LAVA: kind = SURF_LAVA; break;
            default: continue;
        }
        // One leaf is enough to prove a kind, so further rows of that kind need not be
        // decompressed.
        if ((found & kind) == kind) continue;
        seen |= kind;
        const uint8_t* row = Mod_DecompressVis(leaf.compressed_vis, model);
        for (int other = 1; other <= n; ++other) {
            // Rows have no bit for leaf 0, so leaf n sits at bit n - 1: leaf 10 is byte 1, bit 1.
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
    // A kind that no examined leaf contains counts as transparent too, as nothing speaks against
    // it. If water is the only kind seen and its leaves see only water, the result is every liquid
    // except water.
    model->transparentliquids = found | (SURF_ALLLIQUIDS & ~seen);
}

// Writes the parts of a record that differ between submodels: hull starts, surface range, bounds
// and leaf count. The model may be the map itself or a copy of it; the clipnode count is taken
// from currentmodel in both cases.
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
        // The larger distance from the origin on each axis gives the farthest corner, so the
        // radius holds under any rotation about the origin. For mins (-3, 0, 0) and maxs (1, 4, 0)
        // the extents are 3, 4 and 0 and the radius is 5.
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
    // From here on leafcount leaves out leaf 0, so for the world the valid leaf numbers run up to
    // and including leafcount. The check on visleafs in Mod_LoadSubmodels relies on the earlier
    // meaning and must come before this.
    model->leafcount = sub.visleafs;
}

// Fills the map's own record first, then makes the "*1", "*2" and later records from it, so
// whatever they are to inherit must be on the map before this call.
void Mod_SetupSubmodels(model_t* map) {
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
        // A member-wise copy: the new record shares the map's arrays and owns none of them.
        model_t copy = *map;
        COM_Format(copy.name, sizeof copy.name, "%s", name);
        // Cleared so that two records do not hold the same emitter storage.
        copy.emitterstorage = nullptr;
        FillFromSubmodel(&copy, map->submodellist[i], false);
        *record = copy;
        Mod_ApplyEffects(record);
    }
}

}  // namespace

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
    // The version is tested rather than the format, because the console edition is narrow as well
    // but is excluded. Mod_LoadExternalVis stands last so that it runs only for the map the server
    // is on; when it succeeds, the file's own visibility and leaf lumps are ignored.
    const bool external = file.version == BSPVERSION && external_vis.value != 0 && model_hooks.ServerModelName()[0] &&
                          strcasecmp(currentbasename, model_hooks.ServerMapName()) == 0 && Mod_LoadExternalVis();
    if (!external) {
        LoadVisibility(file.lumps[LUMP_VISIBILITY]);
        if (file.format == BSPFORMAT_NARROW)
            Mod_LoadLeafs(file.lumps[LUMP_LEAFS].bytes);
        else
            Mod_LoadWideLeafs(file, file.lumps[LUMP_LEAFS]);
    }
    if (model->leafcount == 0) Mod_Refuse("the map has no leaves");
    Mod_LoadNodes(file, file.lumps[LUMP_NODES]);
    Mod_LoadClipnodes(file, file.lumps[LUMP_CLIPNODES]);
    Mod_LoadEntities(file.lumps[LUMP_ENTITIES]);
    Mod_LoadSubmodels(file.lumps[LUMP_MODELS]);
    Mod_MakeHull0();
    model->framecount = 2;
    // Must come before Mod_SetupSubmodels, whose copies take transparentliquids from the map.
    Mod_CheckWaterVis();
    Mod_SetupSubmodels(model);
}
