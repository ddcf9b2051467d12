// What the model loaders need from the layers above them: the texture manager, the image readers, the alias
// models' GPU buffers, the particle effects and the server's idea of its own map. host/ fills these in; each has a
// do-nothing default, so that models run alone in tests and on a dedicated server.
#pragma once

#include <cstdint>

struct model_t;
struct texmgrtexture_t;

// The texture manager's flag values, as the loaders pass them on.
enum : uint32_t {
    MODTEX_MIPMAP = 0x1,
    MODTEX_ALPHA = 0x8,
    MODTEX_PAD = 0x10,
    MODTEX_NOPICMIP = 0x80,
    MODTEX_FULLBRIGHT = 0x100,
    MODTEX_NOBRIGHT = 0x200,
    MODTEX_RENDERTARGET = 0x800,
};

// One image for the texture manager. `rgba` false means palette indices.
struct modeltexture_t {
    model_t* owner;
    const char* name;
    int width, height;
    bool rgba;
    const uint8_t* data;
    const char* sourcefile;
    uint32_t sourceoffset;
    uint32_t flags;
};

struct modelhooks_t {
    // Makes the texture; none on a dedicated server.
    texmgrtexture_t* (*LoadTexture)(const modeltexture_t& image);
    // Frees every texture owned by the record.
    void (*FreeTexturesOfOwner)(model_t* owner);
    // "path.tga", then "path.pcx": RGBA pixels on the hunk, or null when neither loads.
    uint8_t* (*LoadImageFile)(const char* path, int* width, int* height);
    // Sets the record's particle effect numbers from the configured associations.
    void (*ApplyModelEffects)(model_t* model);
    // The texture manager's palette, 256 entries of red, green, blue and alpha; null when there is none.
    const uint8_t* (*Palette)();
    // Creates the record's GPU vertex and index buffers from these bytes, and frees them again.
    void (*UploadAliasBuffers)(model_t* model, const uint8_t* vertexbytes, int vertexsize, const uint8_t* indexbytes,
                               int indexsize);
    void (*FreeAliasBuffers)(model_t* model);
    // The server's map record name ("maps/start.bsp") and base name ("start"); empty when no server runs.
    const char* (*ServerModelName)();
    const char* (*ServerMapName)();
};

extern modelhooks_t model_hooks;
