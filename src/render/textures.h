// The texture manager: every sampled image of the renderer in one fixed pool of records, each remembering where
// its pixels came from so that it can be rebuilt (recoloured skins, another palette). Uploads go through the
// staging ring; destruction during a frame waits two frame begins. A texture's owner is an opaque pointer (the
// model whose loading made it) so that evicting the owner frees its textures.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>

#include "core/cvar.h"
#include "render/gpu_heap.h"
#include "render/texture_data.h"

enum : uint32_t {
    TEXFLAG_MIPMAP = 0x1,
    TEXFLAG_LINEAR = 0x2,
    TEXFLAG_NEAREST = 0x4,
    TEXFLAG_ALPHA = 0x8,
    TEXFLAG_PAD = 0x10,
    TEXFLAG_PERSIST = 0x20,
    TEXFLAG_OVERWRITE = 0x40,
    TEXFLAG_NOPICMIP = 0x80,
    TEXFLAG_FULLBRIGHT = 0x100,
    TEXFLAG_NOBRIGHT = 0x200,
    TEXFLAG_CONCHARS = 0x400,
    TEXFLAG_RENDERTARGET = 0x800,
    TEXFLAG_PREMULTIPLY = 0x1000,
};

enum srcformat_t : int32_t { SRC_INDEXED = 0, SRC_LIGHTMAP = 1, SRC_RGBA = 2, SRC_UINT32 = 3 };

constexpr int MAX_GLTEXTURES = 4096;
constexpr int MAX_MIP_LEVELS = 16;

struct texmgrtexture_t {
    texmgrtexture_t* next;
    const void* owner;
    char name[64];
    uint32_t width;
    uint32_t height;
    uint32_t flags;
    char source_file[64];
    uint64_t source_offset;
    srcformat_t source_format;
    int32_t source_width;
    int32_t source_height;
    uint16_t source_crc;
    int8_t shirt;
    int8_t pants;
    VkImage image;
    VkImageView image_view;
    VkImageView target_view;
    gpuheap_t* heap;
    gpuheapnode_t* heap_node;
    VkDescriptorSet descriptor_set;
    VkFramebuffer frame_buffer;
    VkDescriptorSet storage_descriptor_set;
};

extern texmgrtexture_t* notexture;
extern texmgrtexture_t* nulltexture;
extern texmgrtexture_t* whitetexture;
extern texmgrtexture_t* greytexture;
extern palettes_t texmgr_palettes;
extern cvar_t gl_picmip;
extern cvar_t gl_max_size;
extern cvar_t gl_fullbrights;

void TexMgr_Init();
// Fatal "Couldn't load gfx/palette.lmp" when it is missing or short.
void TexMgr_LoadPalette();
// Null on a dedicated server. `data` is width x height texels of `format`; memory sources pass an empty
// `source_file` and the pixels' address as `source_offset`.
texmgrtexture_t* TexMgr_LoadImage(const void* owner, const char* name, int width, int height, srcformat_t format,
                                  uint8_t* data, const char* source_file, uint64_t source_offset, uint32_t flags);
// -1, -1 keeps the recorded colours.
void TexMgr_ReloadImage(texmgrtexture_t* texture, int shirt, int pants);
void TexMgr_FreeTexture(texmgrtexture_t* texture);
void TexMgr_FreeByOwner(const void* owner);
void TexMgr_FreeAllButPersistent();
void TexMgr_SetFilterModes(texmgrtexture_t* texture);
void TexMgr_DestroyTextureObjects(texmgrtexture_t* texture);
// Destroys the GPU objects of every texture before the device goes; the records stay.
void TexMgr_DestroyAllTextureObjects();
// Resizes RGBA pixels in place; the buffer holds the larger of the two sizes.
void TexMgr_ResampleTexture(uint8_t* pixels, int width, int height, int new_width, int new_height);
// The active texture of that owner and name, or null.
texmgrtexture_t* TexMgr_FindTexture(const void* owner, const char* name);
int TexMgr_ActiveCount();
texmgrtexture_t* TexMgr_ActiveList();
