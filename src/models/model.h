// The model record and the map records it points to. One `model_t` describes a map, a brush submodel of the
// current map ("*N"), an alias model or a sprite. Brush data lives on the hunk with the level; every reference
// inside it was checked when the map was loaded, so the hot paths follow them without testing.
#pragma once

#include <array>
#include <cstdint>

#include "core/cache.h"
#include "core/mathlib.h"

constexpr int MAX_MOD_KNOWN = 2048;
constexpr int MAX_MAP_HULLS = 4;

enum modeltype_t : int32_t { MODEL_BRUSH = 0, MODEL_SPRITE = 1, MODEL_ALIAS = 2 };

enum : int32_t {
    MF_ROCKET = 0x1,
    MF_GRENADE = 0x2,
    MF_GIB = 0x4,
    MF_ROTATE = 0x8,
    MF_TRACER = 0x10,
    MF_ZOMGIB = 0x20,
    MF_TRACER2 = 0x40,
    MF_TRACER3 = 0x80,
    MODEL_NOLERP = 0x100,
    MODEL_FULLBRIGHT = 0x400,
    MODEL_EFFECTREPLACE = 0x800,
    MODEL_EFFECTFORWARDS = 0x1000,
    MF_CUTOUT = 0x4000,
};

enum : int32_t {
    CONTENT_EMPTY = -1,
    CONTENT_SOLID = -2,
    CONTENT_WATER = -3,
    CONTENT_SLIME = -4,
    CONTENT_LAVA = -5,
    CONTENT_SKY = -6,
};

enum : int32_t {
    SURF_PLANEBACK = 0x2,
    SURF_SKY = 0x4,
    SURF_TURB = 0x10,
    SURF_NOLIGHTMAP = 0x20,
    SURF_NOTEXTURE = 0x100,
    SURF_FENCE = 0x200,
    SURF_LAVA = 0x400,
    SURF_SLIME = 0x800,
    SURF_TELE = 0x1000,
    SURF_WATER = 0x2000,
};
constexpr int32_t SURF_ALLLIQUIDS = SURF_LAVA | SURF_SLIME | SURF_TELE | SURF_WATER;

enum : int32_t { TEXINFO_SPECIAL = 0x1, TEXINFO_MISSING = 0x2 };

// The four on-disk variants share one header; the format says how wide the records are.
constexpr int32_t BSPVERSION = 29;
constexpr int32_t BSPVERSION_K46 = ' ' | ('4' << 8) | ('6' << 16) | ('K' << 24);
constexpr int32_t BSPVERSION_2PSB = '2' | ('P' << 8) | ('S' << 16) | ('B' << 24);
constexpr int32_t BSPVERSION_BSP2 = 'B' | ('S' << 8) | ('P' << 16) | ('2' << 24);

struct texmgrtexture_t;
struct efrag_t;

struct maptexture_t {
    char texname[16];
    uint32_t width, height;
    int32_t shift;
    texmgrtexture_t* baseimage;
    texmgrtexture_t* fullbrightimage;
    texmgrtexture_t* warpimage;
    int32_t warpdirty;
    void* chains[2];
    int32_t animtotal;
    int32_t animmin, animmax;
    maptexture_t* animnext;
    maptexture_t* animalternate;
    uint32_t pixelcount;   // the palette indices that follow the record
    uint32_t pixeloffset;  // where those pixels start in the map file
    uint8_t* Pixels() { return reinterpret_cast<uint8_t*>(this + 1); }
};

struct texinfo_t {
    float vecs[2][4];
    maptexture_t* texture;
    int32_t flags;
};

struct surfacepoly_t {
    surfacepoly_t* next;
    int32_t numverts;
    float verts[1][7];  // numverts of them: x, y, z, s, t, lightmap s, lightmap t
};

struct surface_t {
    bspplane_t* plane;
    int32_t flags;
    int32_t firstedge, numedges;
    int16_t texturemins[2];
    int16_t extents[2];
    surfacepoly_t* polygon;
    texinfo_t* texinfo;
    int32_t lightmapblock;
    uint8_t styles[4];
    uint8_t* samples;
    // Owned by the world renderer; zero at load.
    int32_t visframe;
    surface_t* texturechain;
    int32_t light_s, light_t;
    int32_t cached_light[4];
    uint32_t dlightbits[2];
    int32_t dlightframe;
    int32_t cached_dlight;
    int32_t vbo_firstvert;
};

// Nodes and leaves begin alike, so that a child pointer can name either; `contents` tells which.
struct bspnode_t {
    int32_t contents;  // 0
    float minmaxs[6];
    uint32_t firstsurface, surfacecount;
    bspplane_t* plane;
    bspnode_t* children[2];
};

struct bspleaf_t {
    int32_t contents;  // negative, a CONTENT_ value
    float minmaxs[6];
    int32_t marksurfacecount;
    uint8_t ambient_level[4];
    const uint8_t* compressed_vis;  // none: the leaf sees everything
    int32_t* firstmarksurface;
    efrag_t* efrags;
};

struct clipnode_t {
    int32_t planenum;
    int32_t children[2];  // a clipnode number, or a negative CONTENT_ value
};

struct cliphull_t {
    clipnode_t* clipnodes;
    bspplane_t* planes;
    int32_t firstclipnode, lastclipnode;
    vec3_t clip_mins, clip_maxs;
};

struct submodel_t {
    vec3_t mins, maxs, origin;
    int32_t headnode[MAX_MAP_HULLS];
    int32_t visleafs;
    int32_t firstface, numfaces;
};

struct model_t {
    char name[64];
    uint32_t pathid;
    int32_t loadstate;  // 1: must be loaded before use; 0: loaded
    modeltype_t modeltype;
    int32_t framecount;
    int32_t syncmode;
    int32_t modelflags;
    int32_t emiteffectnum, traileffectnum;
    void* emittertriangles;
    void* emitterstorage;
    double emittertime;

    vec3_t boundsmin, boundsmax;
    vec3_t yawboundsmin, yawboundsmax;
    vec3_t rotboundsmin, rotboundsmax;
    vec3_t clipboundsmin, clipboundsmax;

    int32_t modelfirstsurface, modelsurfacecount;
    int32_t submodelcount;
    submodel_t* submodellist;
    int32_t planecount;
    bspplane_t* planelist;
    int32_t leafcount;
    bspleaf_t* leaflist;
    int32_t vertexcount;
    vec3_t* vertexlist;
    int32_t edgecount;
    std::array<uint32_t, 2>* edgelist;
    int32_t nodecount;
    bspnode_t* nodelist;
    int32_t texinfocount;
    texinfo_t* texinfolist;
    int32_t surfacecount;
    surface_t* surfacelist;
    int32_t surfedgecount;
    int32_t* surfedgelist;
    int32_t clipnodecount;
    clipnode_t* clipnodelist;
    int32_t marksurfacecount;
    int32_t* marksurfacelist;
    cliphull_t cliphulls[MAX_MAP_HULLS];
    int32_t texturecount;
    maptexture_t** texturelist;
    uint8_t* visrows;
    int32_t vissize;  // bytes of `visrows`; rows are never read past them
    uint8_t* lightsamples;
    int32_t lightsamplecount;  // samples of three bytes in `lightsamples`
    char* entitytext;
    int32_t versionword;
    int32_t transparentliquids;

    void* vertexbuffer;
    void* vertexheap;
    void* vertexheapblock;
    void* indexbuffer;
    void* indexheap;
    void* indexheapblock;
    int32_t indexoffset, posedataoffset, texcoordoffset;

    cacheuser_t cachelink;
};
