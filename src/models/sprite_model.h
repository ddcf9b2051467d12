// Sprites: flat pictures that face the camera, with single frames and timed frame groups. A sprite lives on the
// level's hunk (reached through the record's cache link, but never evicted) and its pictures are textures
// owned by the record.
#pragma once

#include <cstdint>

struct model_t;
struct texmgrtexture_t;

struct spriteframe_t {
    int32_t width, height;
    float up, down, left, right;
    float smax, tmax;  // texture extents, 1.0
    texmgrtexture_t* texture;
};

struct spritegroup_t {
    int32_t numframes;
    float* intervals;
    spriteframe_t** frames;
};

struct spriteframedesc_t {
    int32_t kind;  // 0 single, otherwise a group
    spriteframe_t* frame;
    spritegroup_t* group;
};

struct spritemodel_t {
    int32_t type;  // orientation, interpreted by the renderer
    int32_t maxwidth, maxheight;
    int32_t numframes;
    float beamlength;
    spriteframedesc_t* frames;
};

// Fills the current model from a whole "UXSP" file.
void Mod_LoadSpriteModel(model_t* model, const uint8_t* data, int size);
