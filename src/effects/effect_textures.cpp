/*
 * Gives an effect type the texture it draws with. PSys_LoadTypeTexture first tries the image named
 * by the type, through LoadNamed, and otherwise falls back to the classic particle texture or to a
 * small generated one chosen by render type and name. Generated textures are built on first use
 * and then shared between types through one table.
 */
#include "effects/effect_textures.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/hunk.h"
#include "effects/classic_draw.h"
#include "effects/effect_types.h"
#include "render/image_read.h"
#include "render/textures.h"

namespace {

// Names and sides are both indexed by partgenerated_t, so their order must match it. The classic
// choice needs no entry, as it is handled before Generated is called.
constexpr std::array<const char*, 5> kGeneratedNames = {"particles/white", "particles/beamtexture",
                                                        "particles/ptritexture", "particles/balltexture",
                                                        "particles/fuzzyparticle"};
constexpr std::array<int, 5> kGeneratedSides = {4, 64, 64, 64, 16};

// Alpha levels 0..9 of the fuzzy dot, rows from the top.
constexpr uint8_t kFuzzy[16][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 0, 2, 2, 2, 1, 1, 2, 0, 0, 0}, {0, 0, 1, 1, 1, 5, 1, 1, 4, 2, 2, 1, 1, 0, 0, 0},
    {0, 1, 1, 1, 6, 6, 6, 7, 6, 3, 4, 7, 1, 0, 0, 0}, {0, 0, 1, 1, 5, 7, 8, 7, 8, 5, 1, 8, 5, 1, 0, 0},
    {0, 0, 1, 1, 5, 5, 9, 9, 9, 6, 8, 1, 1, 1, 0, 0}, {0, 0, 1, 4, 8, 6, 9, 9, 9, 8, 7, 6, 3, 1, 0, 0},
    {0, 1, 3, 4, 6, 8, 9, 9, 9, 9, 8, 7, 4, 1, 1, 0}, {0, 0, 1, 4, 8, 8, 9, 9, 9, 8, 8, 5, 3, 1, 0, 0},
    {0, 0, 1, 5, 3, 8, 4, 5, 8, 8, 6, 4, 1, 0, 0, 0}, {0, 1, 2, 4, 6, 3, 6, 3, 6, 4, 5, 7, 1, 0, 0, 0},
    {0, 0, 1, 2, 3, 3, 3, 1, 1, 4, 4, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 2, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0},
    {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

std::array<texmgrtexture_t*, 5> generated;

// The negated test also turns a NaN into 0, which a plain comparison with zero would let through
// to the cast.
uint8_t Clamp255(float v) {
    if (!(v > 0)) return 0;
    return v >= 255 ? 255 : static_cast<uint8_t>(v);
}

texmgrtexture_t* Generated(partgenerated_t which) {
    texmgrtexture_t*& tex = generated[which];
    if (tex) return tex;
    // Sized for the largest side, 64; a bigger entry in kGeneratedSides would need a bigger
    // buffer.
    std::vector<uint8_t> texels(64 * 64 * 4);
    const int side = PSys_GeneratedTexels(which, texels);
    tex = TexMgr_LoadImage(nullptr, kGeneratedNames[which], side, side, SRC_RGBA, texels.data(), "", 0,
                           TEXFLAG_LINEAR | TEXFLAG_ALPHA | TEXFLAG_PERSIST | TEXFLAG_NOPICMIP);
    return tex;
}

texmgrtexture_t* LoadNamed(const parttype_t& type) {
    const partdrawstate_t& s = type.ownstate;
    char lookup[PART_NAME_LENGTH + 16];
    // The suffixes keep differently prepared copies of one image apart in the texture manager: a
    // premultiplied, nearest-filtered "spark" is looked up as "spark_premul_nearest".
    std::snprintf(lookup, sizeof lookup, "%s%s%s", type.texture, s.premultiply ? "_premul" : "",
                  s.nearest == 1 ? "_nearest" : "");
    if (texmgrtexture_t* found = TexMgr_FindTexture(nullptr, lookup)) return found;
    // Marked only after the lookup has missed, so the early return has nothing to release. The
    // pixels must outlive the upload, hence the release at the very end, also when no image was
    // found.
    const int mark = Hunk_LowMark();
    char path[PART_NAME_LENGTH + 16];
    std::snprintf(path, sizeof path, "textures/%s", type.texture);
    int width = 0, height = 0;
    uint8_t* pixels = Image_LoadImage(path, &width, &height);
    if (!pixels) pixels = Image_LoadImage(type.texture, &width, &height);
    texmgrtexture_t* tex = nullptr;
    if (pixels) {
        uint32_t flags = TEXFLAG_ALPHA | TEXFLAG_NOPICMIP | (s.nearest ? TEXFLAG_NEAREST : TEXFLAG_LINEAR);
        if (s.premultiply) flags |= TEXFLAG_PREMULTIPLY;
        tex = TexMgr_LoadImage(nullptr, lookup, width, height, SRC_RGBA, pixels, "", 0, flags);
    }
    Hunk_FreeToLowMark(mark);
    return tex;
}

}  // namespace

partgenerated_t PSys_GeneratedTextureFor(const parttype_t& type) {
    switch (type.ownstate.rendertype) {
        case PRT_SPARK: return PARTTEX_WHITE;
        case PRT_BEAM: return PARTTEX_BEAM;
        case PRT_SPARKFAN: return PARTTEX_TRIANGLE;
        default: break;
    }
    // Checked before "ball" and "glow", so a name containing both kinds of word still gets the
    // classic texture.
    if (std::strstr(type.texture, "classicparticle")) return PARTTEX_CLASSIC;
    if (std::strstr(type.texture, "glow") || std::strstr(type.texture, "ball") ||
        type.ownstate.rendertype == PRT_TEXTUREDSPARK)
        return PARTTEX_BALL;
    return PARTTEX_FUZZY;
}

// `out` must hold side * side * 4 bytes. Texels start as opaque white and each case changes only
// what differs; the side is returned because it depends on the texture.
int PSys_GeneratedTexels(partgenerated_t which, std::span<uint8_t> out) {
    const int side = kGeneratedSides[which];
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t* t = &out[static_cast<size_t>((y * side + x) * 4)];
            t[0] = t[1] = t[2] = t[3] = 255;
            switch (which) {
                case PARTTEX_BEAM: {
                    // Alpha peaks across the middle row and fades to both edges: row 32 gives 256,
                    // clamped to 255, while rows 1 and 63 give 0.
                    const float r = (y - 32) / 31.0f;
                    t[3] = Clamp255((1 - r * r) * 256);
                    break;
                }
                case PARTTEX_TRIANGLE: {
                    // Brightest in the corner at x = y = 0 and black from x + y = 31 onward, with
                    // alpha at half the colour: 255 there goes with 127.
                    const uint8_t v = Clamp255((1 - (x / 31.0f + y / 31.0f)) * 256);
                    t[0] = t[1] = t[2] = v;
                    t[3] = static_cast<uint8_t>(v / 2);
                    break;
                }
                case PARTTEX_BALL: {
                    const float a = (x - 32) / 31.0f, b = (y - 32) / 31.0f;
                    t[3] = Clamp255((1 - (a * a + b * b)) * 255);
                    break;
                }
                // Spreads levels 0..9 over the byte range: 9 becomes 255 and 5 becomes 141.
                case PARTTEX_FUZZY: t[3] = static_cast<uint8_t>(kFuzzy[y][x] * 255 / 9); break;
                default: break;
            }
        }
    }
    return side;
}

void PSys_LoadTypeTexture(parttype_t& type) {
    partdrawstate_t& s = type.ownstate;
    if (type.texture[0]) {
        if (texmgrtexture_t* tex = LoadNamed(type)) {
            s.tex = tex;
            return;
        }
    }
    // The configured rectangle and atlas belong to the image that did not load, so they are
    // replaced by the whole texture. A single frame also stops PSys_BeginBirth from shifting the s
    // coordinates.
    type.s1 = type.t1 = 0;
    type.s2 = type.t2 = 1;
    type.atlasframes = 1;
    const partgenerated_t which = PSys_GeneratedTextureFor(type);
    if (which == PARTTEX_CLASSIC) {
        s.tex = R_ClassicParticleTexture();
        // Only the quarter from 0 to 0.5 on both axes of the classic texture is used.
        type.s2 = type.t2 = 0.5f;
        return;
    }
    s.tex = Generated(which);
}
