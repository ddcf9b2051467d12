// The faces lump: surfaces with their planes, texture extents, light samples, kinds and the polygons of those
// that are drawn without a lightmap.
#include <strings.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/hunk.h"
#include "models/bsp_format.h"
#include "models/bsp_textures.h"
#include "models/hooks.h"
#include "models/model.h"
#include "models/model_table.h"
#include "models/warp_subdivide.h"

namespace {

// In texels, for faces not marked special. Extents are multiples of 16, so 2000 (125 steps) passes
// and 2016 does not.
constexpr int64_t MAX_SURFACE_EXTENT = 2000;
constexpr int64_t LIGHTMAP_BLOCK_SIZE = 1024;  // a lightmap must fit one block of the renderer's atlas

// A face record with its numbers widened to 32 bits, so that the checks and the loader need not
// know the format: 20 bytes in a narrow file, 28 in the others.
struct facerecord_t {
    int32_t planenum, side, firstedge, numedges, texinfo;
    uint8_t styles[4];
    int32_t lightofs;
};

// The fields must be read in file order. The narrow 16-bit ones are signed, so a plane number
// stored as 40000 arrives as -25536 and CheckFace refuses it.
facerecord_t ReadFace(ByteReader& reader, bool narrow) {
    facerecord_t face{};
    face.planenum = narrow ? reader.I16() : reader.I32();
    face.side = narrow ? reader.I16() : reader.I32();
    face.firstedge = reader.I32();
    face.numedges = narrow ? reader.I16() : reader.I32();
    face.texinfo = narrow ? reader.I16() : reader.I32();
    for (uint8_t& style : face.styles) style = reader.U8();
    face.lightofs = reader.I32();
    return face;
}

// Has to pass before Mod_LoadFaces forms pointers from these numbers or walks the surfedges. The
// end of the surfedge range is summed in 64 bits so that it cannot wrap, and a face with no edges
// is accepted.
void CheckFace(int number, const facerecord_t& face) {
    const model_t* model = currentmodel;
    if (face.planenum < 0 || face.planenum >= model->planecount)
        Mod_Refuse("face %d names plane %d of %d", number, face.planenum, model->planecount);
    if (face.texinfo < 0 || face.texinfo >= model->texinfocount)
        Mod_Refuse("face %d names texinfo %d of %d", number, face.texinfo, model->texinfocount);
    if (face.firstedge < 0 || face.numedges < 0 ||
        static_cast<int64_t>(face.firstedge) + face.numedges > model->surfedgecount)
        Mod_Refuse("face %d lists surfedges %d..%lld of %d", number, face.firstedge,
                   static_cast<long long>(face.firstedge) + face.numedges, model->surfedgecount);
}

// Texture-space bounds of a surface, in texels, before they are narrowed for storage.
struct extents_t {
    // False when an axis is not a number, is infinite or lies beyond 1e9 after division by 16;
    // that axis then keeps its zeros, so test this before using the sizes.
    bool finite = true;
    int64_t mins[2] = {0, 0};
    int64_t sizes[2] = {0, 0};
};

// Gives the vertex where a surfedge begins: the first of its edge when it is not negative, else
// the second of the negated number's edge.
const vec3_t& ExtentVertex(const model_t* model, int32_t surfedge) {
    const auto& edge = model->edgelist[surfedge >= 0 ? surfedge : -static_cast<int64_t>(surfedge)];
    return model->vertexlist[surfedge >= 0 ? edge[0] : edge[1]];
}

// Projects each vertex on the two texture axes and rounds the range outwards to multiples of 16,
// the spacing of light samples. If s runs from 5 to 70, floor(0.31) is 0 and ceil(4.38) is 5, so
// the minimum is 0 and the size 80, which means 6 samples.
extents_t Mod_CalcSurfaceExtents(const surface_t& surface) {
    const model_t* model = currentmodel;
    extents_t result;
    if (surface.numedges == 0) return result;
    float mins[2] = {FLT_MAX, FLT_MAX};
    float maxs[2] = {-FLT_MAX, -FLT_MAX};
    const texinfo_t* info = surface.texinfo;
    for (int i = 0; i < surface.numedges; ++i) {
        const vec3_t& v = ExtentVertex(model, model->surfedgelist[surface.firstedge + i]);
        for (int j = 0; j < 2; ++j) {
            // Summed in double and narrowed once at the end: a rounding error near a multiple of
            // 16 would move the bound a whole step and change the lightmap's size.
            const double sum = static_cast<double>(v[0]) * info->vecs[j][0] +
                               static_cast<double>(v[1]) * info->vecs[j][1] +
                               static_cast<double>(v[2]) * info->vecs[j][2] + info->vecs[j][3];
            const float value = static_cast<float>(sum);
            if (value < mins[j]) mins[j] = value;
            if (value > maxs[j]) maxs[j] = value;
        }
    }
    for (int j = 0; j < 2; ++j) {
        const float bmin = std::floor(mins[j] / 16);
        const float bmax = std::ceil(maxs[j] / 16);
        // The limit of 1e9 also catches faces whose coordinates are all NaN. Their comparisons
        // fail, so the bounds keep the FLT_MAX they started with, which is finite but far too
        // large to convert.
        if (!std::isfinite(bmin) || !std::isfinite(bmax) || std::fabs(bmin) > 1e9f || std::fabs(bmax) > 1e9f) {
            result.finite = false;
            continue;
        }
        result.mins[j] = 16 * static_cast<int64_t>(bmin);
        result.sizes[j] = 16 * (static_cast<int64_t>(bmax) - static_cast<int64_t>(bmin));
    }
    return result;
}

// Reads SURF_NOLIGHTMAP, so it must follow Classify.
void CheckExtents(const surface_t& surface, const extents_t& extents) {
    if (!(surface.texinfo->flags & TEXINFO_SPECIAL)) {
        if (!extents.finite || extents.sizes[0] > MAX_SURFACE_EXTENT || extents.sizes[1] > MAX_SURFACE_EXTENT)
            Sys_Error("Bad surface extents");
        return;
    }
    // A special face is exempt from the limit, but one that still gets a lightmap must fit the atlas.
    if (surface.flags & SURF_NOLIGHTMAP) return;
    // One sample more than the 16-texel steps: an extent of 16368 needs 1024 samples and just
    // fits, 16384 needs 1025 and is refused.
    if (!extents.finite || (extents.sizes[0] >> 4) + 1 > LIGHTMAP_BLOCK_SIZE ||
        (extents.sizes[1] >> 4) + 1 > LIGHTMAP_BLOCK_SIZE)
        Sys_Error("Bad surface extents");
}

void StoreExtents(surface_t& surface, const extents_t& extents) {
    for (int j = 0; j < 2; ++j) {
        surface.texturemins[j] = static_cast<int16_t>(extents.mins[j]);
        surface.extents[j] = static_cast<int16_t>(extents.sizes[j]);
    }
}

// The samples start at the offset and hold one lightmap per style in use; any that would end past the data
// leave the face unlit.
uint8_t* FaceSamples(const bspfile_t& file, const facerecord_t& face, const extents_t& extents) {
    const model_t* model = currentmodel;
    // The offset counts samples, not bytes; the console edition's value is halved to get there.
    int64_t offset = file.k46 ? face.lightofs / 2 : face.lightofs;
    if (offset < 0 || !model->lightsamples || !extents.finite) return nullptr;
    // Styles fill from the front, and the first 255 ends the list even if other values follow it.
    int styles = 0;
    while (styles < 4 && face.styles[styles] != 255) ++styles;
    // Kept in 64 bits because CheckExtents has not run yet and a special face may still be huge.
    // Extents of 80 by 32 give 6 * 3 = 18 samples per style; two styles at offset 100 then need at
    // least 136 samples in the data.
    const int64_t size = ((extents.sizes[0] >> 4) + 1) * ((extents.sizes[1] >> 4) + 1);
    if (offset + styles * size > model->lightsamplecount) return nullptr;
    // Each sample is three bytes, so offset 100 is byte 300.
    return model->lightsamples + 3 * offset;
}

// Makes one polygon from the whole face, with texture coordinates ready for drawing, and hangs it
// on the surface. The sky or liquid flag must be set beforehand, as it selects the scale: a
// projected 64 becomes 0.5 with the flag and 2 without.
surfacepoly_t* Mod_BuildUnlitPolygon(surface_t& surface) {
    const model_t* model = currentmodel;
    const float scale = (surface.flags & (SURF_SKY | SURF_TURB)) ? 1.0f / 128 : 1.0f / 32;
    const int count = surface.numedges;
    // The struct already has room for one vertex of seven floats, so only the others are added:
    // five vertices need 4 * 28 = 112 bytes more.
    const int size = static_cast<int>(sizeof(surfacepoly_t)) + (count > 1 ? count - 1 : 0) * 7 * 4;
    auto* poly = static_cast<surfacepoly_t*>(Hunk_Alloc(size, "unknown"));
    poly->numverts = count;
    for (int i = 0; i < count; ++i) {
        const int32_t e = model->surfedgelist[surface.firstedge + i];
        const auto& edge = model->edgelist[e > 0 ? e : -static_cast<int64_t>(e)];
        const vec3_t& v = model->vertexlist[e > 0 ? edge[0] : edge[1]];
        float* out = poly->verts[i];
        out[0] = v[0];
        out[1] = v[1];
        out[2] = v[2];
        const float* s = surface.texinfo->vecs[0];
        const float* t = surface.texinfo->vecs[1];
        out[3] = (v[0] * s[0] + v[1] * s[1] + v[2] * s[2]) * scale;
        out[4] = (v[0] * t[0] + v[1] * t[1] + v[2] * t[2]) * scale;
        out[5] = 0;
        out[6] = 0;
    }
    surface.polygon = poly;
    return poly;
}

void SubdivideLiquid(surface_t& surface, const surfacepoly_t* poly) {
    // The subdivision gets bare positions, three floats each, while the polygon's vertices are
    // seven floats apart.
    std::vector<float> positions(static_cast<size_t>(poly->numverts) * 3);
    for (int i = 0; i < poly->numverts; ++i)
        for (int j = 0; j < 3; ++j) positions[static_cast<size_t>(i) * 3 + j] = poly->verts[i][j];
    R_SubdivideWarpPolygon(&surface, poly->numverts, positions.data());
}

// Decides by the texture's name how a face is drawn, and the first match wins. Needs
// surface.samples set, because a face with a missing texture gets a polygon here only if it has no
// light.
void Classify(surface_t& surface) {
    const std::string_view name = Mod_TextureName(surface.texinfo->texture);
    // The length is tested first because the view need not end in a zero byte. This prefix ignores
    // case; the ones below do not.
    if (name.size() >= 3 && strncasecmp(name.data(), "sky", 3) == 0) {
        surface.flags |= SURF_SKY | SURF_NOLIGHTMAP;
        Mod_BuildUnlitPolygon(surface);
        return;
    }
    if (name.starts_with('*')) {
        surface.flags |= SURF_TURB;
        // A liquid whose texinfo is not special may still have a lightmap, though its polygon is
        // built either way.
        if (surface.texinfo->flags & TEXINFO_SPECIAL) surface.flags |= SURF_NOLIGHTMAP;
        surface.lightmapblock = -1;
        if (name.starts_with("*lava"))
            surface.flags |= SURF_LAVA;
        else if (name.starts_with("*slime"))
            surface.flags |= SURF_SLIME;
        else if (name.starts_with("*tele"))
            surface.flags |= SURF_TELE;
        else
            surface.flags |= SURF_WATER;
        SubdivideLiquid(surface, Mod_BuildUnlitPolygon(surface));
        return;
    }
    if (name.starts_with('{')) {
        surface.flags |= SURF_FENCE;
        return;
    }
    if (surface.texinfo->flags & TEXINFO_MISSING) {
        surface.flags |= SURF_NOTEXTURE;
        if (!surface.samples) {
            surface.flags |= SURF_NOLIGHTMAP;
            Mod_BuildUnlitPolygon(surface);
        }
    }
}

}  // namespace

// Loads the faces once planes, texinfo, surfedges and light samples are in place.
void Mod_LoadFaces(const bspfile_t& file, const bsplump_t& lump) {
    model_t* model = currentmodel;
    const bool narrow = file.format == BSPFORMAT_NARROW;
    const int size = narrow ? 20 : 28;
    if (lump.Length() % size) Sys_Error("MOD_LoadBmodel: funny lump size in %s", model->name);
    const int count = lump.Length() / size;
    if (narrow && count > 32767) Con_DWarning("%i faces exceeds standard limit of 32767.\n", count);
    model->surfacelist =
        static_cast<surface_t*>(Hunk_Alloc(count * static_cast<int>(sizeof(surface_t)), currentbasename));
    model->surfacecount = count;
    ByteReader reader(lump.bytes);
    for (int i = 0; i < count; ++i) {
        const facerecord_t face = ReadFace(reader, narrow);
        CheckFace(i, face);
        surface_t& surface = model->surfacelist[i];
        surface.firstedge = face.firstedge;
        surface.numedges = face.numedges;
        std::memcpy(surface.styles, face.styles, 4);
        // Any nonzero side means the face looks against its plane's normal.
        surface.flags = face.side ? SURF_PLANEBACK : 0;
        surface.plane = &model->planelist[face.planenum];
        surface.texinfo = &model->texinfolist[face.texinfo];
        // The steps from here depend on each other: the extents size the light samples, Classify
        // looks at the samples, and CheckExtents at the flags Classify sets.
        const extents_t extents = Mod_CalcSurfaceExtents(surface);
        StoreExtents(surface, extents);
        surface.samples = FaceSamples(file, face, extents);
        Classify(surface);
        CheckExtents(surface, extents);
    }
}
