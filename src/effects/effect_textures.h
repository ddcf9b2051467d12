// The texture of an effect type: a named image loaded once and shared, or one of five textures the effect system
// makes itself on first need (white, beam, triangle, ball and fuzzy), chosen by render type or texture name.
#pragma once

#include <cstdint>
#include <span>

struct parttype_t;

enum partgenerated_t : int {
    PARTTEX_WHITE = 0,
    PARTTEX_BEAM = 1,
    PARTTEX_TRIANGLE = 2,
    PARTTEX_BALL = 3,
    PARTTEX_FUZZY = 4,
    PARTTEX_CLASSIC = 5,  // the classic particles' current texture
};

// Sets the type's `tex`, and for generated textures its rectangle and atlas frames.
void PSys_LoadTypeTexture(parttype_t& type);
// Which generated texture a type without a usable image gets.
partgenerated_t PSys_GeneratedTextureFor(const parttype_t& type);
// The RGBA texels of a generated texture (its side is 4, 16 or 64: side x side x 4 bytes into `out`); the side.
int PSys_GeneratedTexels(partgenerated_t which, std::span<uint8_t> out);
