// The map file as the loaders see it: the header's version and format and the fifteen lumps, each already
// checked to lie inside the file. Shared by the lump loaders of the map, its surfaces and its side files.
#pragma once

#include <cstdint>
#include <span>

#include "core/hunk.h"
#include "models/model_table.h"

struct model_t;

enum bspformat_t { BSPFORMAT_NARROW = 0, BSPFORMAT_2PSB = 1, BSPFORMAT_BSP2 = 2 };

enum bsplumpindex_t {
    LUMP_ENTITIES,
    LUMP_PLANES,
    LUMP_TEXTURES,
    LUMP_VERTEXES,
    LUMP_VISIBILITY,
    LUMP_NODES,
    LUMP_TEXINFO,
    LUMP_FACES,
    LUMP_LIGHTING,
    LUMP_CLIPNODES,
    LUMP_LEAFS,
    LUMP_MARKSURFACES,
    LUMP_EDGES,
    LUMP_SURFEDGES,
    LUMP_MODELS,
    HEADER_LUMPS
};

constexpr int BSP_HEADER_SIZE = 4 + HEADER_LUMPS * 8;

struct bsplump_t {
    std::span<const uint8_t> bytes;
    uint32_t fileofs;  // where the lump starts in the file
    int32_t Length() const { return static_cast<int32_t>(bytes.size()); }
};

struct bspfile_t {
    int32_t version;
    bspformat_t format;
    bool k46;  // the console edition
    bsplump_t lumps[HEADER_LUMPS];
};

// A zeroed array on the level's hunk, named for the map.
template <typename T>
T* Mod_HunkArray(int64_t count) {
    return static_cast<T*>(Hunk_Alloc(static_cast<int>(count * static_cast<int64_t>(sizeof(T))), currentbasename));
}

// Light samples from a .lit beside the map, else from the lump.
void Mod_LoadLighting(const bspfile_t& file, const bsplump_t& lump);
// Entity text from an .ent beside the map, else from the lump.
void Mod_LoadEntities(const bsplump_t& lump);
// Tries the external visibility of a version-29 map; true when it supplied both rows and leaves.
bool Mod_LoadExternalVis();
// Version-29 leaf records, from the leaf lump or from external visibility data.
void Mod_LoadLeafs(std::span<const uint8_t> records);
// The leaf records of "2PSB" and "BSP2".
void Mod_LoadWideLeafs(const bspfile_t& file, const bsplump_t& lump);
// Nodes and clipnodes with their children, refusing a tree that leads back into itself.
void Mod_LoadNodes(const bspfile_t& file, const bsplump_t& lump);
void Mod_LoadClipnodes(const bspfile_t& file, const bsplump_t& lump);
// Hull 0, the nodes as clipnodes.
void Mod_MakeHull0();

void Mod_LoadTextures(const bspfile_t& file, const bsplump_t& lump);
void Mod_LoadTexinfo(const bsplump_t& lump);
void Mod_LoadFaces(const bspfile_t& file, const bsplump_t& lump);
