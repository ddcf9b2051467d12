/*
 * Loads indexed pictures and hands out kpic_t entries that pair a size with a rectangle in a
 * texture. Lookups by name go through one fixed cache; a miss reads the wad lump or file, uploads
 * it as its own texture or copies it into a shared scrap page, and adds an entry. The entries are
 * static storage, so the returned pointers keep working until Draw_ReloadPictures empties the
 * cache and its slots are used again. Built-in pictures live outside the cache, and pic_nul has to
 * exist before the first wad lookup, which falls back to it.
 */
#include "render/pictures.h"

#include <cstdio>
#include <cstring>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/wad.h"
#include "render/render_cvars.h"
#include "render/screen_state.h"

kpic_t* pic_ins;
kpic_t* pic_ovr;
kpic_t* pic_nul;
kpic_t* draw_disc;
kpic_t* draw_backtile;
texmgrtexture_t* char_texture;
uint8_t menuplyr_pixels[MENUPLYR_BYTES];

namespace {

constexpr int MAX_SCRAPS = 2;
constexpr uint32_t PICTURE_FLAGS = TEXFLAG_ALPHA | TEXFLAG_NOPICMIP | TEXFLAG_PAD;

struct cachepic_t {
    char name[64];
    kpic_t pic;
};

struct picturestate_t {
    cachepic_t cache[MAX_CACHED_PICS];
    int count;
    uint8_t scrap_texels[MAX_SCRAPS][SCRAP_SIZE * SCRAP_SIZE];
    // The first free row of each column; rows before it count as taken, including gaps left beside
    // taller neighbours.
    int scrap_allocated[MAX_SCRAPS][SCRAP_SIZE];
    texmgrtexture_t* scrap_textures[MAX_SCRAPS];
    // Set when a picture was copied into a page since Scrap_Init last passed the pages to the
    // texture manager.
    bool scrap_dirty;
};

picturestate_t pictures;

const uint8_t ins_data[9 * 8] = {
    15, 15, 255, 255, 255, 255, 255, 255, 15, 15, 2, 255, 255, 255, 255, 255, 15,  15, 2, 255, 255, 255, 255, 255,
    15, 15, 2,   255, 255, 255, 255, 255, 15, 15, 2, 255, 255, 255, 255, 255, 15,  15, 2, 255, 255, 255, 255, 255,
    15, 15, 2,   255, 255, 255, 255, 255, 15, 15, 2, 255, 255, 255, 255, 255, 255, 2,  2, 255, 255, 255, 255, 255,
};
const uint8_t ovr_data[8 * 8] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 15, 15,  15, 15,  15,  15, 255, 255, 15, 15,  15, 15, 15,
    15,  2,   255, 15,  15,  15,  15,  15,  15,  2,  255, 15, 15,  15,  15, 15,  15,  2,  255, 15, 15, 15,
    15,  15,  15,  2,   255, 15,  15,  15,  15,  15, 15,  2,  255, 255, 2,  2,   2,   2,  2,   2,
};
const uint8_t nul_data[8 * 8] = {
    252, 252, 252, 252, 0,   0,   0, 0, 252, 252, 252, 252, 0, 0, 0,   0,   252, 252, 252, 252, 0, 0,
    0,   0,   252, 252, 252, 252, 0, 0, 0,   0,   0,   0,   0, 0, 252, 252, 252, 252, 0,   0,   0, 0,
    252, 252, 252, 252, 0,   0,   0, 0, 252, 252, 252, 252, 0, 0, 0,   0,   252, 252, 252, 252,
};

kpic_t* FindCached(const char* name) {
    for (int i = 0; i < pictures.count; ++i)
        if (std::strcmp(pictures.cache[i].name, name) == 0) return &pictures.cache[i].pic;
    // Reached only when the name is not cached, so AddCached can rely on a free slot. A hit still
    // works with a full cache.
    if (pictures.count == MAX_CACHED_PICS) Sys_Error("menu_numcachepics == MAX_CACHED_PICS");
    return nullptr;
}

kpic_t* AddCached(const char* name, const kpic_t& pic) {
    cachepic_t& entry = pictures.cache[pictures.count++];
    std::snprintf(entry.name, sizeof(entry.name), "%s", name);
    entry.pic = pic;
    return &entry.pic;
}

void ClearScrap() {
    // Texels and column heights are cleared together, since zero heights let new pictures
    // overwrite the pages from row 0.
    std::memset(pictures.scrap_texels, 255, sizeof(pictures.scrap_texels));
    std::memset(pictures.scrap_allocated, 0, sizeof(pictures.scrap_allocated));
}

kpic_t PlaceInScrap(const uint8_t* texels, int width, int height) {
    for (int page = 0; page < MAX_SCRAPS; ++page) {
        int x = 0, y = 0;
        // A failed placement leaves the column heights alone, so the next page can be tried.
        if (!Scrap_Place(pictures.scrap_allocated[page], width, height, &x, &y)) continue;
        for (int row = 0; row < height; ++row)
            std::memcpy(&pictures.scrap_texels[page][(y + row) * SCRAP_SIZE + x], texels + row * width, width);
        pictures.scrap_dirty = true;
        // A float, so that the divisions below give fractions: a picture 24 wide at x 24 spans
        // 24/256 = 0.09375 to 48/256 = 0.1875.
        constexpr float size = SCRAP_SIZE;
        return {
            width, height, pictures.scrap_textures[page], x / size, y / size, (x + width) / size, (y + height) / size};
    }
    Sys_Error("Scrap_AllocBlock: full");
}

}  // namespace

// Slides the picture over the columns and rests it on the tallest column under it; the lowest
// resting row wins, and the leftmost among equals. On an empty page a 24x24 picture goes to (0, 0)
// and raises columns 0-23 to 24. An 8x8 picture then first fits at row 24, but finds row 0 at x 24
// and goes there.
bool Scrap_Place(int (&allocated)[SCRAP_SIZE], int width, int height, int* x, int* y) {
    int best = SCRAP_SIZE;
    for (int i = 0; i < SCRAP_SIZE - width; ++i) {
        int tallest = 0;
        int j = 0;
        for (; j < width; ++j) {
            if (allocated[i + j] >= best) break;
            if (allocated[i + j] > tallest) tallest = allocated[i + j];
        }
        if (j == width) {
            *x = i;
            *y = best = tallest;
        }
    }
    // x and y may already be written here, so callers must not use them after false.
    if (best + height > SCRAP_SIZE) return false;
    for (int i = 0; i < width; ++i) allocated[*x + i] = best + height;
    return true;
}

void Scrap_Init() {
    for (int i = 0; i < MAX_SCRAPS; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "scrap%i", i);
        pictures.scrap_textures[i] =
            TexMgr_LoadImage(nullptr, name, SCRAP_SIZE, SCRAP_SIZE, SRC_INDEXED, pictures.scrap_texels[i], "",
                             reinterpret_cast<uintptr_t>(pictures.scrap_texels[i]),
                             TEXFLAG_ALPHA | TEXFLAG_OVERWRITE | TEXFLAG_NOPICMIP);
    }
    pictures.scrap_dirty = false;
}

bool Scrap_Dirty() {
    return pictures.scrap_dirty;
}

kpic_t* Draw_PicFromWad(const char* name, uint32_t flags) {
    if (kpic_t* cached = FindCached(name)) return cached;
    const wadlump_t* lump = nullptr;
    const uint8_t* data = W_FindLump(name, &lump);
    if (!data) {
        Con_SafePrintf("W_GetLumpName: %s not found\n", name);
        // Not cached, so each request for a missing lump searches and prints again.
        return pic_nul;
    }
    if (lump->type != TYP_PICTURE) Sys_Error("Draw_PicFromWad: lump \"%s\" is not a kpic", name);
    ByteReader reader(data, static_cast<size_t>(lump->size));
    const int32_t width = reader.I32();
    const int32_t height = reader.I32();
    if (lump->size < 8 || reader.bad) Sys_Error("Draw_PicFromWad: pic \"%s\" truncated", name);
    if (width < 0 || height < 0) Sys_Error("Draw_PicFromWad: bad size (%dx%d) for pic \"%s\"", width, height, name);
    // Computed in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass.
    if (static_cast<int64_t>(lump->size) < 8 + static_cast<int64_t>(width) * height)
        Sys_Error("Draw_PicFromWad: pic \"%s\" truncated", name);

    const uint8_t* texels = data + 8;
    kpic_t pic;
    // One side of 64 or more is enough for a texture of its own; `flags` matter only there, since
    // scrap pictures share their page's flags.
    if (width >= 64 || height >= 64) {
        char texture_name[64];
        std::snprintf(texture_name, sizeof(texture_name), "%s:%s", "gfx.wad", name);
        pic = {width,
               height,
               TexMgr_LoadImage(nullptr, texture_name, width, height, SRC_INDEXED, const_cast<uint8_t*>(texels),
                                "gfx.wad", static_cast<uint64_t>(lump->filepos) + 8, flags),
               0,
               0,
               1,
               1};
    } else {
        pic = PlaceInScrap(texels, width, height);
    }
    return AddCached(name, pic);
}

kpic_t* Draw_TryCachePic(const char* path, uint32_t flags) {
    if (kpic_t* cached = FindCached(path)) return cached;
    uint8_t* data = COM_LoadTempFile(path, nullptr);
    if (!data) return nullptr;
    const int64_t length = com_filesize;
    ByteReader reader(data, static_cast<size_t>(length < 0 ? 0 : length));
    const int32_t width = reader.I32();
    const int32_t height = reader.I32();
    // A picture whose header claims more pixels than the file holds counts as missing.
    if (reader.bad || width < 1 || height < 1 || length < 8 + static_cast<int64_t>(width) * height) return nullptr;
    uint8_t* texels = data + 8;
    if (std::strcmp(path, "gfx/menuplyr.lmp") == 0) {
        const int64_t bytes = static_cast<int64_t>(width) * height;
        // Keeps the raw indices, which the cache does not hold; at most MENUPLYR_BYTES are copied,
        // and a smaller picture leaves the rest of the array as it was.
        std::memcpy(menuplyr_pixels, texels, static_cast<size_t>(bytes < MENUPLYR_BYTES ? bytes : MENUPLYR_BYTES));
    }
    const kpic_t pic = {
        width,
        height,
        TexMgr_LoadImage(nullptr, path, width, height, SRC_INDEXED, texels, path, 8, flags | TEXFLAG_NOPICMIP),
        0,
        0,
        1,
        1};
    return AddCached(path, pic);
}

kpic_t* Draw_CachePic(const char* path, uint32_t flags) {
    kpic_t* pic = Draw_TryCachePic(path, flags);
    if (!pic) Sys_Error("Draw_CachePic: failed to load %s", path);
    return pic;
}

kpic_t* Draw_MakePic(const char* name, int height, const uint8_t* pixels) {
    auto* pic = static_cast<kpic_t*>(Hunk_Alloc(sizeof(kpic_t), "kpic"));
    // Built-in pictures outlive game-directory changes and are drawn texel for texel.
    *pic = {8,
            height,
            TexMgr_LoadImage(nullptr, name, 8, height, SRC_INDEXED, const_cast<uint8_t*>(pixels), "",
                             reinterpret_cast<uintptr_t>(pixels),
                             TEXFLAG_NEAREST | TEXFLAG_ALPHA | TEXFLAG_PERSIST | TEXFLAG_NOPICMIP),
            0,
            0,
            1,
            1};
    return pic;
}

void Draw_LoadPics() {
    const wadlump_t* lump = nullptr;
    const uint8_t* conchars = W_FindLump("conchars", &lump);
    if (!conchars || lump->size < 128 * 128) Sys_Error("Draw_LoadPics: couldn't load conchars");
    // conchars has no size header, so its pixels start at the lump's own offset, without the 8
    // bytes added for pictures.
    char_texture = TexMgr_LoadImage(nullptr, "gfx.wad:conchars", 128, 128, SRC_INDEXED, const_cast<uint8_t*>(conchars),
                                    "gfx.wad", static_cast<uint64_t>(lump->filepos),
                                    TEXFLAG_NEAREST | TEXFLAG_ALPHA | TEXFLAG_NOPICMIP | TEXFLAG_CONCHARS);
    draw_disc = Draw_PicFromWad("disc", PICTURE_FLAGS);
    draw_backtile = Draw_PicFromWad("backtile", PICTURE_FLAGS);
}

void Draw_Init() {
    Cvar_RegisterVariable(&scr_conalpha);
    Cvar_RegisterVariable(&r_usesops);
    // The pages must be cleared and registered before Draw_LoadPics may place pictures in them.
    ClearScrap();
    Scrap_Init();
    pic_ins = Draw_MakePic("ins", 9, ins_data);
    pic_ovr = Draw_MakePic("ovr", 8, ovr_data);
    pic_nul = Draw_MakePic("nul", 8, nul_data);
    Draw_LoadPics();
}

void Draw_ReloadPictures() {
    TexMgr_LoadPalette();
    ClearScrap();
    Scrap_Init();
    for (int i = 0; i < pictures.count; ++i) pictures.cache[i].name[0] = 0;
    pictures.count = 0;
    // The new wad has to be in place before Draw_LoadPics, which renews char_texture, draw_disc
    // and draw_backtile. Other pointers from the cache must be fetched again by their owners,
    // since slots are refilled from 0.
    W_LoadWadFile();
    Draw_LoadPics();
}
