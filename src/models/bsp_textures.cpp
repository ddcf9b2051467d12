/*
 * Turns the texture lump into records on the hunk, gives them their images and ties animation
 * frames together, then points the texinfo records at the result. Everything works on
 * currentmodel, which must be set beforehand, and images go out through model_hooks.
 * Mod_LoadTextures must run before Mod_LoadTexinfo, which looks its numbers up in the texturelist
 * built there. Damaged lumps end the load with an error, while a texture that is merely absent is
 * replaced by a placeholder.
 */
#include "models/bsp_textures.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "models/bsp_format.h"
#include "models/hooks.h"
#include "models/model.h"
#include "models/model_table.h"
#include "models/sky_layers.h"

namespace {

constexpr int WARP_IMAGE_SIZE = 512;

// Case does not matter, so "SKY1" and "sky1" both match. A name under three characters is turned
// down before the comparison could read past its view.
bool IsSky(std::string_view name) {
    return name.size() >= 3 && strncasecmp(name.data(), "sky", 3) == 0;
}

// The pixels lie on the hunk and are not freed through this struct. A null rgba means that no
// image was found.
struct image_t {
    uint8_t* rgba = nullptr;
    int width = 0, height = 0;
};

image_t FindImage(const char* path) {
    image_t image;
    image.rgba = model_hooks.LoadImageFile(path, &image.width, &image.height);
    return image;
}

// The braces fill modeltexture_t by position, so the order here must follow its fields. Naming
// currentmodel as owner is what lets FreeTexturesOfOwner find the texture later.
texmgrtexture_t* Upload(const char* name, int width, int height, bool rgba, const uint8_t* data, const char* source,
                        uint32_t offset, uint32_t flags) {
    return model_hooks.LoadTexture({currentmodel, name, width, height, rgba, data, source, offset, flags});
}

texmgrtexture_t* UploadFound(const char* path, const image_t& image, uint32_t flags) {
    return Upload(path, image.width, image.height, true, image.rgba, path, 0, flags);
}

// The name joins map and texture, as in "maps/start.bsp:wall_glow", so that equal texture names in
// two maps stay apart. The precision of 16 is needed because texname may fill all its bytes and
// have no terminator.
texmgrtexture_t* UploadMapPixels(maptexture_t* texture, const char* suffix, uint32_t flags) {
    char name[MAX_OSPATH];
    COM_Format(name, sizeof name, "%s:%.16s%s", currentmodel->name, texture->texname, suffix);
    return Upload(name, static_cast<int>(texture->width), static_cast<int>(texture->height), false, texture->Pixels(),
                  currentmodel->name, texture->pixeloffset, flags);
}

// The caller has checked for a leading '*', so the name has at least one character and size() - 1
// cannot wrap. The '*' becomes '#' in file names: on maps/start.bsp, "*lava1" is sought as
// textures/start/#lava1, then as textures/#lava1.
void LoadLiquidImages(maptexture_t* texture, const char* shortpath) {
    const std::string_view name = Mod_TextureName(texture);
    char path[MAX_OSPATH];
    COM_Format(path, sizeof path, "textures/%s/#%.*s", shortpath, static_cast<int>(name.size() - 1), name.data() + 1);
    image_t image = FindImage(path);
    if (!image.rgba) {
        COM_Format(path, sizeof path, "textures/#%.*s", static_cast<int>(name.size() - 1), name.data() + 1);
        image = FindImage(path);
    }
    // basename repeats the name the base image was uploaded under, so the warp image gets the same
    // name with "_warp" added.
    char basename[MAX_OSPATH];
    if (image.rgba) {
        texture->baseimage = UploadFound(path, image, 0);
        COM_Format(basename, sizeof basename, "%s", path);
    } else {
        texture->baseimage = UploadMapPixels(texture, "", 0);
        COM_Format(basename, sizeof basename, "%s:%.16s", currentmodel->name, texture->texname);
    }
    // The renderer draws the warped liquid into this before it is ever shown.
    static const std::vector<uint8_t> blank(static_cast<size_t>(WARP_IMAGE_SIZE) * WARP_IMAGE_SIZE * 4, 0);
    char warpname[64];
    COM_Format(warpname, sizeof warpname, "%s_warp", basename);
    texture->warpimage = Upload(warpname, WARP_IMAGE_SIZE, WARP_IMAGE_SIZE, true, blank.data(), "", 0,
                                MODTEX_NOPICMIP | MODTEX_RENDERTARGET);
    // Marks the warp image as still to be drawn, since it holds only blank pixels now.
    texture->warpdirty = 1;
}

// Palette indices 224 to 255 count as fullbright. pixelcount spans the smaller mip levels too, so
// one such index in any level is enough.
bool HasFullbrights(maptexture_t* texture) {
    const uint8_t* pixels = texture->Pixels();
    for (uint32_t i = 0; i < texture->pixelcount; ++i)
        if (pixels[i] > 223) return true;
    return false;
}

// An image in the map's own directory wins over a shared one, and either wins over the pixels in
// the map. The glow image follows its base: once a base is found on disk, only "_glow" and then
// "_luma" beside it are tried, and the map's fullbright pixels are not used.
void LoadSolidImages(maptexture_t* texture, const char* shortpath) {
    uint32_t flags = MODTEX_MIPMAP;
    if (texture->texname[0] == '{') flags |= MODTEX_ALPHA;
    char path[MAX_OSPATH];
    COM_Format(path, sizeof path, "textures/%s/%.16s", shortpath, texture->texname);
    image_t image = FindImage(path);
    if (!image.rgba) {
        COM_Format(path, sizeof path, "textures/%.16s", texture->texname);
        image = FindImage(path);
    }
    if (image.rgba) {
        texture->baseimage = UploadFound(path, image, flags);
        char glow[MAX_OSPATH];
        COM_Format(glow, sizeof glow, "%s_glow", path);
        image = FindImage(glow);
        if (!image.rgba) {
            COM_Format(glow, sizeof glow, "%s_luma", path);
            image = FindImage(glow);
        }
        if (image.rgba) texture->fullbrightimage = UploadFound(glow, image, flags);
        return;
    }
    if (HasFullbrights(texture)) {
        // Both uploads use the same pixels. The flags differ, so the texture manager can tell the
        // base without bright texels from the layer made of them.
        texture->baseimage = UploadMapPixels(texture, "", flags | MODTEX_NOBRIGHT);
        texture->fullbrightimage = UploadMapPixels(texture, "_glow", flags | MODTEX_FULLBRIGHT);
    } else {
        texture->baseimage = UploadMapPixels(texture, "", flags);
    }
}

void LoadImages(maptexture_t* texture, bool k46, const char* shortpath) {
    if (IsSky(Mod_TextureName(texture))) {
        if (k46)
            Sky_LoadTextureK64(texture);
        else
            Sky_LoadTexture(texture);
        return;
    }
    // Images found on disk go on the hunk only until they are uploaded.
    const int mark = Hunk_LowMark();
    if (texture->texname[0] == '*')
        LoadLiquidImages(texture, shortpath);
    else
        LoadSolidImages(texture, shortpath);
    Hunk_FreeToLowMark(mark);
}

// Reads one record at an offset counted from the start of the lump. The header is a 16-byte name,
// width, height and then 24 bytes in the K46 variant or 20 in the others; of these only the first
// four are read, and kept for K46 alone.
maptexture_t* ReadTexture(const bspfile_t& file, const bsplump_t& lump, int slot, int32_t offset) {
    const int headersize = file.k46 ? 44 : 40;
    if (offset < 0 || static_cast<int64_t>(offset) + headersize > lump.Length())
        Mod_Refuse("texture %d lies outside the texture lump", slot);
    ByteReader reader(lump.bytes);
    reader.Seek(static_cast<size_t>(offset));
    const auto name = reader.Take(16);
    const uint32_t width = reader.U32();
    const uint32_t height = reader.U32();
    const int32_t shift = reader.I32();
    const uint64_t texels = static_cast<uint64_t>(width) * height;
    // Four levels, each a quarter of the one before, come to 85/64 of the first: 64 x 64 gives
    // 4096 texels and 5440 bytes. The division comes first, so 4 x 4 gives 0 here and the 16
    // texels decide the allocation below.
    const uint64_t mips = texels / 64 * 85;
    // The record holds at least the full-size level, however the mip sizes round.
    const uint64_t stored = mips > texels ? mips : texels;
    // The sizes are 64 bits wide up to here, so this test sees the true amount before the cast to
    // int in the allocation.
    if (stored > 0x7FFFFFFF - sizeof(maptexture_t)) Mod_Refuse("texture %d is %u x %u", slot, width, height);
    auto* texture =
        static_cast<maptexture_t*>(Hunk_Alloc(static_cast<int>(sizeof(maptexture_t) + stored), currentbasename));
    std::memcpy(texture->texname, name.data(), 16);
    texture->width = width;
    texture->height = height;
    texture->shift = file.k46 ? shift : 0;
    texture->pixelcount = static_cast<uint32_t>(stored);
    // The offset is kept relative to the file, not the lump, because the texture manager is given
    // it together with the map's file name.
    texture->pixeloffset = lump.fileofs + static_cast<uint32_t>(offset + headersize);
    const int64_t left = lump.Length() - (static_cast<int64_t>(offset) + headersize);
    uint64_t copied = mips;
    // A record cut short by the end of the lump is still accepted with the bytes that are there.
    // The header test above guarantees that left is not negative.
    if (static_cast<int64_t>(mips) > left) {
        Con_DPrintf("Texture %.16s extends past end of lump\n", texture->texname);
        copied = static_cast<uint64_t>(left);
    }
    std::memcpy(texture->Pixels(), lump.bytes.data() + offset + headersize, copied);
    return texture;
}

// Reads the character after '+'. Digits number the primary sequence and letters the alternate one,
// so '3' gives frame 3 and 'c' or 'C' gives alternate frame 2. Both run to ten frames, which is
// the size of the arrays in LinkSequence.
int FrameIndex(char c, const maptexture_t* first, bool& alternate) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    alternate = false;
    if (c >= '0' && c <= '9') return c - '0';
    alternate = true;
    if (c >= 'A' && c <= 'J') return c - 'A';
    Sys_Error("Bad animating texture %.16s", first->texname);
}

// Joins the frames in a ring, each lasting two units of time. With four frames the total is 8, the
// last covers 6 up to 8 and leads back to frame 0. Even a lone frame points to itself, so a
// non-null animnext also marks a texture as linked.
void LinkFrames(maptexture_t* const frames[10], int count, maptexture_t* other, const maptexture_t* first) {
    for (int k = 0; k < count; ++k) {
        maptexture_t* frame = frames[k];
        if (!frame) Sys_Error("Missing frame %i of %.16s", k, first->texname);
        frame->animtotal = 2 * count;
        frame->animmin = 2 * k;
        frame->animmax = 2 * k + 2;
        frame->animnext = frames[(k + 1) % count];
        if (other) frame->animalternate = other;
    }
}

// Gathers the frames that share the name after the first two characters, starting from the first
// unlinked one. When two textures claim the same frame, the one in the later slot wins.
void LinkSequence(maptexture_t** list, int n, int start, bool k46) {
    maptexture_t* first = list[start];
    maptexture_t* primary[10] = {};
    maptexture_t* alternate[10] = {};
    int max = 0, altmax = 0;
    for (int j = start; j < n; ++j) {
        maptexture_t* texture = list[j];
        if (!texture || texture->texname[0] != '+') continue;
        if (j != start && std::strncmp(texture->texname + 2, first->texname + 2, 14) != 0) continue;
        bool isalternate;
        const int index = FrameIndex(texture->texname[1], first, isalternate);
        if (isalternate) {
            alternate[index] = texture;
            if (index + 1 > altmax) altmax = index + 1;
        } else {
            primary[index] = texture;
            if (index + 1 > max) max = index + 1;
        }
    }
    // In a K46 map a gap among the primary frames leaves the sequence unlinked. Elsewhere
    // LinkFrames treats the same gap as a fatal error.
    if (k46)
        for (int k = 0; k < max; ++k)
            if (!primary[k]) return;
    LinkFrames(primary, max, altmax > 0 ? alternate[0] : nullptr, first);
    LinkFrames(alternate, altmax, max > 0 ? primary[0] : nullptr, first);
}

}  // namespace

std::string_view Mod_TextureName(const maptexture_t* texture) {
    return {texture->texname, strnlen(texture->texname, sizeof texture->texname)};
}

// Drops five characters without comparing them, so "maps/start.bsp" becomes "start". A dot is cut
// only after the last separator of either kind, which keeps a dot in a directory name.
void Mod_MapShortPath(const char* modelname, char* out, size_t size) {
    const size_t length = std::strlen(modelname);
    COM_Format(out, size, "%s", length >= 5 ? modelname + 5 : modelname);
    char* dot = std::strrchr(out, '.');
    const char* slash = std::strrchr(out, '/');
    const char* backslash = std::strrchr(out, '\\');
    if (backslash > slash) slash = backslash;
    if (dot && (!slash || dot > slash)) *dot = 0;
}

void Mod_LoadTextures(const bspfile_t& file, const bsplump_t& lump) {
    model_t* model = currentmodel;
    int n = 0;
    ByteReader reader(lump.bytes);
    if (lump.Length() == 0) {
        Con_Printf("Mod_LoadTextures: no textures in bsp file\n");
    } else {
        n = reader.I32();
        // The count is checked against the lump in 64 bits before it sizes anything: the table
        // needs 4 bytes for itself and 4 for each offset.
        if (reader.bad || n < 0 || 4 + 4 * static_cast<int64_t>(n) > lump.Length())
            Mod_Refuse("the texture lump cannot hold %d textures", n);
    }
    // Two slots past the map's own textures hold the placeholders, so an empty lump still yields a
    // list of two.
    model->texturecount = n + 2;
    model->texturelist =
        static_cast<maptexture_t**>(Hunk_Alloc((n + 2) * static_cast<int>(sizeof(maptexture_t*)), currentbasename));
    char shortpath[MAX_OSPATH];
    Mod_MapShortPath(model->name, shortpath, sizeof shortpath);
    for (int i = 0; i < n; ++i) {
        const int32_t offset = reader.I32();
        // An offset of -1 means the map names no texture here. The slot is not written, and the
        // later null tests rely on that.
        if (offset == -1) continue;
        maptexture_t* texture = ReadTexture(file, lump, i, offset);
        model->texturelist[i] = texture;
        if (!host_dedicated) LoadImages(texture, file.k46, shortpath);
    }
    model->texturelist[n] = r_notexture_mip;
    model->texturelist[n + 1] = r_notexture_mip2;
    // Linking waits until every record is read, because a sequence may have frames in later slots.
    for (int i = 0; i < n; ++i) {
        maptexture_t* texture = model->texturelist[i];
        if (texture && texture->texname[0] == '+' && !texture->animnext)
            LinkSequence(model->texturelist, n, i, file.k46);
    }
}

// A record is 40 bytes: eight floats for the two axes, a texture number and flags.
void Mod_LoadTexinfo(const bsplump_t& lump) {
    model_t* model = currentmodel;
    if (lump.Length() % 40) Sys_Error("MOD_LoadBmodel: funny lump size in %s", model->name);
    const int count = lump.Length() / 40;
    model->texinfolist =
        static_cast<texinfo_t*>(Hunk_Alloc(count * static_cast<int>(sizeof(texinfo_t)), currentbasename));
    model->texinfocount = count;
    ByteReader reader(lump.bytes);
    int missing = 0;
    for (int i = 0; i < count; ++i) {
        texinfo_t& info = model->texinfolist[i];
        for (auto& axis : info.vecs)
            for (float& v : axis) v = reader.F32();
        const int32_t number = reader.I32();
        // The flags must be read before the number is judged, since they choose the placeholder.
        // With 10 textures in the map texturecount is 12: numbers 0 to 9 are the map's own, 10 is
        // accepted and 11 counts as missing, as does an empty slot.
        info.flags = reader.I32();
        // Number n, one past the map's own textures, names the first placeholder.
        if (number < 0 || number >= model->texturecount - 1 || !model->texturelist[number]) {
            info.texture = (info.flags & TEXINFO_SPECIAL) ? r_notexture_mip2 : r_notexture_mip;
            info.flags |= TEXINFO_MISSING;
            ++missing;
        } else {
            info.texture = model->texturelist[number];
        }
    }
    if (missing) Con_Printf("Mod_LoadTexinfo: %d texture(s) missing from BSP file\n", missing);
}
