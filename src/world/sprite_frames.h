// Sprite frames and quads, as pure functions: which picture of a sprite an entity shows at a time, and the four
// corners of that picture as the sprite's orientation type places it before the viewer.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

struct cliententity_t;
struct spritemodel_t;
struct spriteframe_t;

// Orientation types of a sprite.
enum : int32_t {
    SPRITE_VP_PARALLEL_UPRIGHT = 0,   // upright, turning with the view
    SPRITE_FACING_UPRIGHT = 1,        // upright, facing the viewer about the vertical
    SPRITE_VP_PARALLEL = 2,           // in the view plane
    SPRITE_ORIENTED = 3,              // fixed by the entity's angles
    SPRITE_VP_PARALLEL_ORIENTED = 4,  // in the view plane, turned by the entity's roll
};

// One corner of a sprite quad, as the sprite pipeline reads it.
struct spritevertex_t {
    float position[3];
    float texcoord[2];
    uint8_t colour[4];
};
static_assert(sizeof(spritevertex_t) == 24);

struct spriteview_t {
    vec3_t origin, right, up;
};

// The picture that the entity (with its `frame` and `animphase`) shows at client `time`.
const spriteframe_t* R_DrawSprite(const cliententity_t& entity, const spritemodel_t& sprite, const char* modelname,
                                  double time);
// The four corners in fan order; false, with nothing written, for an unknown orientation type.
bool R_BuildSpriteQuad(const cliententity_t& entity, int32_t type, const spriteframe_t& frame, const spriteview_t& view,
                       spritevertex_t out[4]);
