// Alias models: vertex-morph models with skins, frames and poses. The loader builds one block, the header with
// everything it refers to (every reference a byte offset from the header), and keeps it in the cache, where
// Mod_Extradata finds it and reloads it after an eviction. The GPU buffers belong to the record instead.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

struct model_t;
struct texmgrtexture_t;

constexpr int MAX_SKINS = 32;
constexpr int MAXALIASVERTS = 2000;
constexpr int MAXALIASTRIS = 4096;
constexpr int MAXALIASFRAMES = 256;

struct trivertx_t {
    uint8_t v[3];
    uint8_t normal;  // into the 162 vertex normals
};

struct aliasframe_t {
    int32_t firstpose;
    int32_t numposes;
    float interval;
    trivertx_t bboxmin, bboxmax;
    char name[16];
};

// One distinct (vertex, s, t) of the mesh, s and t in texels.
struct aliasmeshdesc_t {
    float s, t;
    uint16_t vertex;
};

struct aliasheader_t {
    vec3_t scale, scale_origin, eyeposition;
    int32_t numskins, skinwidth, skinheight;
    int32_t numverts, numtris, numframes;
    int32_t numposes;
    int32_t numuniqueverts;  // distinct (vertex, s, t)
    int32_t meshdescs;       // aliasmeshdesc_t[numuniqueverts]
    int32_t numindexes;
    int32_t indexes;   // uint16_t[numindexes]
    int32_t vertexes;  // trivertx_t[numposes][numverts], file order
    int32_t numorderverts;
    int32_t orderedverts;  // trivertx_t[numposes][numorderverts], draw-command order
    int32_t commands;      // the draw commands
    int32_t frames;        // aliasframe_t[numframes]
    texmgrtexture_t* skintextures[MAX_SKINS][4];
    texmgrtexture_t* fullbrighttextures[MAX_SKINS][4];
    int32_t skintexels[MAX_SKINS];  // each skin's first image
};

template <typename T>
T* AliasData(aliasheader_t* header, int32_t offset) {
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(header) + offset);
}

// Fills the current model from a whole "UXPO" file.
void Mod_LoadAliasModel(model_t* model, const uint8_t* data, int size);
// The render flags a model gets from its name, then its particle effects; nothing for none.
void Mod_ApplyModelFlags(model_t* model);
