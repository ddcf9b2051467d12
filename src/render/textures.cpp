/*
 * Keeps a fixed pool of textures and turns pixel sources into sampled Vulkan images. A load takes
 * or reuses a pool entry, records where its pixels came from, and passes them through palette
 * lookup, premultiplying, resizing and mip building into staging memory, from which a recorded
 * command copies them to the image. A reload repeats that path from the recorded source.
 * TexMgr_Init must run before any load, because it builds the pool and the palettes. Working
 * buffers come from the hunk and last only until the load or reload returns.
 */
#include "render/textures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/cmd.h"
#include "core/console.h"
#include "core/crc.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/numbers.h"
#include "render/frame.h"
#include "render/image_barrier.h"
#include "render/image_read.h"
#include "render/layouts.h"
#include "render/render_cvars.h"
#include "render/samplers.h"
#include "render/staging.h"
#include "render/vulkan_globals.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

texmgrtexture_t* notexture;
texmgrtexture_t* nulltexture;
texmgrtexture_t* whitetexture;
texmgrtexture_t* greytexture;
palettes_t texmgr_palettes;
// How many times each side is halved at upload; zero or less keeps the full size. An existing
// texture follows a change only when it is uploaded again.
cvar_t gl_picmip = {"gl_picmip", "0", CVAR_NONE};
cvar_t gl_max_size = {"gl_max_size", "0", CVAR_NONE};
cvar_t gl_fullbrights = {"gl_fullbrights", "1", CVAR_ARCHIVE, 1.0f};

namespace {

// Each pool entry in use is on the active list and the others wait on the free list, both linked
// through the entry's own next pointer, so an entry can be on just one of them.
struct texmgrstate_t {
    texmgrtexture_t* pool;
    texmgrtexture_t* free_list;
    texmgrtexture_t* active_list;
    int active_count;
    // Grows when needed and never shrinks. All resampling shares it, so TexMgr_ResampleTexture
    // must not run on two threads at once.
    std::vector<uint8_t> resample_scratch;
};

texmgrstate_t texmgr;

// Built-in placeholders, 2 x 2 each.
uint8_t notexture_data[16] = {159, 91, 83, 255, 0, 0, 0, 255, 0, 0, 0, 255, 159, 91, 83, 255};
uint8_t nulltexture_data[16] = {127, 191, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 127, 191, 255, 255};
uint8_t whitetexture_data[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
uint8_t greytexture_data[16] = {127, 127, 127, 255, 127, 127, 127, 255, 127, 127, 127, 255, 127, 127, 127, 255};

// Cuts the text to 63 characters and a terminator; a null source becomes an empty string.
void CopyName(char (&destination)[64], const char* source) {
    std::snprintf(destination, sizeof(destination), "%s", source ? source : "");
}

// Lets an overwriting load recognise pixels it has already uploaded. Indexed texels are one byte
// and lightmap and RGBA texels four, so 16 x 16 reads 256 or 1024 bytes.
uint16_t SourceCrc(srcformat_t format, const uint8_t* data, int width, int height) {
    const size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!data) return 0;  // a render target has nothing to read
    switch (format) {
        case SRC_INDEXED: return CRC_Block(data, texels);
        case SRC_LIGHTMAP:
        case SRC_RGBA: return CRC_Block(data, texels * 4);
        default: return 0;
    }
}

// Releases, at the end of its scope, everything taken from the low hunk since it was declared. It
// has to be declared before the first working buffer, and results that outlive the scope must be
// copied out.
struct hunkmark_t {
    int mark = Hunk_LowMark();
    ~hunkmark_t() { Hunk_FreeToLowMark(mark); }
};

// The allocation sizes are passed as int, and a value above 2147483647 would not survive the cast.
int HunkSize(uint64_t bytes, const char* what) {
    if (bytes > 0x7FFFFFFFu) Sys_Error("%s: image too large", what);
    return static_cast<int>(bytes);
}

// Builds the image, its memory, the view and the sampling set in that order, since each step uses
// the one before. The image is left without contents and in the undefined layout.
void CreateImage(texmgrtexture_t* t, VkFormat format, int levels) {
    VkDevice device = vulkan_globals.device;
    const bool target = t->flags & TEXFLAG_RENDERTARGET;
    VkImageCreateInfo info = {VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    info.extent = {t->width, t->height, 1};
    info.mipLevels = static_cast<uint32_t>(levels);
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    // Usage cannot be added after creation. A render target needs attachment use for its
    // framebuffer, storage use for its compute set and transfer use for its first clear; a
    // lightmap can also be written as a storage image.
    if (target)
        info.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                     VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    else if (t->source_format == SRC_LIGHTMAP)
        info.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT;
    else
        info.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    VK_Check(vkCreateImage(device, &info, nullptr, &t->image), "vkCreateImage");

    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(device, t->image, &requirements);
    const uint32_t type =
        GL_MemoryTypeFromProperties(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
    // The heap and node are stored in the texture because they are handed over together with the
    // image when it is deleted.
    const uint64_t offset =
        GL_HeapAllocate(texmgr_heaps, TEXTURE_HEAP_BLOCK_SIZE, type, requirements.size, requirements.alignment,
                        &gpu_memstats.num_vulkan_tex_allocations, &t->heap, &t->heap_node, "Textures Heap");
    VK_Check(vkBindImageMemory(device, t->image, t->heap->memory, offset), "vkBindImageMemory");

    VkImageViewCreateInfo view = {VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    view.image = t->image;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = format;
    view.components = {VK_COMPONENT_SWIZZLE_R, VK_COMPONENT_SWIZZLE_G, VK_COMPONENT_SWIZZLE_B, VK_COMPONENT_SWIZZLE_A};
    view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, static_cast<uint32_t>(levels), 0, 1};
    VK_Check(vkCreateImageView(device, &view, nullptr, &t->image_view), "vkCreateImageView");

    t->descriptor_set = R_AllocateDescriptorSet(vulkan_globals.single_texture_set_layout);
    // Has to follow the allocation of the set, because it returns without writing anything while
    // the set is null.
    TexMgr_SetFilterModes(t);

    if (target || t->source_format == SRC_LIGHTMAP) {
        // A framebuffer attachment may cover only one mip level, so this second view shows level 0
        // alone.
        view.subresourceRange.levelCount = 1;
        VK_Check(vkCreateImageView(device, &view, nullptr, &t->target_view), "vkCreateImageView");
    }
}

// Needs the target_view made by CreateImage and an existing warp render pass, so no render target
// can be loaded before that pass is created.
void CreateRenderTargetObjects(texmgrtexture_t* t) {
    VkFramebufferCreateInfo fb = {VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO};
    fb.renderPass = vulkan_globals.warp_render_pass;
    fb.attachmentCount = 1;
    fb.pAttachments = &t->target_view;
    fb.width = t->width;
    fb.height = t->height;
    fb.layers = 1;
    VK_Check(vkCreateFramebuffer(vulkan_globals.device, &fb, nullptr, &t->frame_buffer), "vkCreateFramebuffer");

    t->storage_descriptor_set = R_AllocateDescriptorSet(vulkan_globals.single_texture_cs_write_set_layout);
    // Shaders write storage images in the general layout, and no sampler is involved.
    // ClearRenderTarget leaves the image in the read-only layout, so a transition is needed before
    // a write through this set.
    VkDescriptorImageInfo image = {VK_NULL_HANDLE, t->target_view, VK_IMAGE_LAYOUT_GENERAL};
    VkWriteDescriptorSet write = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    write.dstSet = t->storage_descriptor_set;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    write.pImageInfo = &image;
    vkUpdateDescriptorSets(vulkan_globals.device, 1, &write, 0, nullptr);
}

void ImageBarrier(VkCommandBuffer cb, VkImage image, uint32_t levels, VkImageLayout from, VkImageLayout to,
                  VkAccessFlags src_access, VkAccessFlags dst_access, VkPipelineStageFlags src_stage,
                  VkPipelineStageFlags dst_stage) {
    const VkImageMemoryBarrier barrier = GL_ImageBarrier(image, from, to, src_access, dst_access, 0, levels);
    vkCmdPipelineBarrier(cb, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &barrier);
}

// A render target may be sampled before anything drew it, so it starts cleared and readable.
void ClearRenderTarget(texmgrtexture_t* t, uint32_t levels) {
    VkCommandBuffer cb;
    // Asks for no staging bytes, just the command buffer to record into.
    R_StagingAllocate(0, 1, &cb, nullptr, nullptr);
    // An undefined old layout allows the contents to be dropped, which costs nothing here because
    // all levels are cleared next.
    ImageBarrier(cb, t->image, levels, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                 VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    const VkClearColorValue black = {{0, 0, 0, 0}};
    const VkImageSubresourceRange range = {VK_IMAGE_ASPECT_COLOR_BIT, 0, levels, 0, 1};
    vkCmdClearColorImage(cb, t->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1, &range);
    ImageBarrier(cb, t->image, levels, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                 VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                 VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
}

// Shrinks the mip levels on the CPU, lays them end to end in one staging block and records a
// single copy with one region per level. `levels` must equal the count the image was created with,
// since both barriers cover that many.
void Upload(texmgrtexture_t* t, const uint8_t* pixels, int levels, int bytes_per_texel) {
    const bool mipmap = t->flags & TEXFLAG_MIPMAP;
    // A mipmapped 8 x 4 texture takes 128 + 32 + 8 = 168 bytes, with its levels at 0, 128 and 160.
    // The chain total assumes 4 bytes a texel, which is what LoadImage32 passes.
    const uint64_t size = mipmap ? TexMgr_MipChainBytes(t->width, t->height)
                                 : static_cast<uint64_t>(bytes_per_texel) * t->width * t->height;
    vulkan_globals.device_idle = false;
    VkCommandBuffer cb;
    VkBuffer buffer;
    int32_t offset;
    uint8_t* staging = R_StagingAllocate(HunkSize(size, "TexMgr_LoadImage32"), 4, &cb, &buffer, &offset);

    std::array<VkBufferImageCopy, MAX_MIP_LEVELS> regions = {};
    const uint64_t level0 = static_cast<uint64_t>(bytes_per_texel) * t->width * t->height;
    // Each level is made from the previous one inside this buffer, which leaves the caller's
    // pixels unchanged and means staging memory is never read back.
    uint8_t* work = static_cast<uint8_t*>(Hunk_Alloc(HunkSize(level0, "TexMgr_LoadImage32"), "texwork"));
    std::memcpy(work, pixels, level0);
    uint32_t w = t->width, h = t->height;
    uint64_t running = 0;
    int count = 0;
    while (count < levels) {
        const uint64_t bytes = static_cast<uint64_t>(bytes_per_texel) * w * h;
        std::memcpy(staging + running, work, bytes);
        VkBufferImageCopy& region = regions[count];
        // The region offset counts from the start of the whole staging buffer, so the block's own
        // offset is added.
        region.bufferOffset = static_cast<VkDeviceSize>(offset) + running;
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, static_cast<uint32_t>(count), 0, 1};
        region.imageExtent = {w, h, 1};
        running += bytes;
        ++count;
        if (!mipmap) break;
        // When a side is already 1 the next level would have a side of 0, so there is nothing to
        // resample and the loop ends below, at the same level as TexMgr_MipLevels.
        if (w > 1 && h > 1) TexMgr_ResampleTexture(work, static_cast<int>(w), static_cast<int>(h), w / 2, h / 2);
        w /= 2;
        h /= 2;
        if (w < 1 || h < 1) break;
    }

    // The copy needs every level in the transfer layout. The barrier after it makes shader reads
    // wait for the copy to finish.
    ImageBarrier(cb, t->image, static_cast<uint32_t>(levels), VK_IMAGE_LAYOUT_UNDEFINED,
                 VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT,
                 VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    vulkan_globals.vk_cmd_copy_buffer_to_image(cb, buffer, t->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                               static_cast<uint32_t>(count), regions.data());
    // Compute shaders sample textures too.
    ImageBarrier(cb, t->image, static_cast<uint32_t>(levels), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                 VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT,
                 VK_PIPELINE_STAGE_TRANSFER_BIT,
                 VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
}

// Takes 4-byte texels of t->width x t->height and replaces the texture's Vulkan objects. It may
// reduce width and height, but leaves the source size alone for later reloads.
void LoadImage32(texmgrtexture_t* t, uint8_t* pixels) {
    TexMgr_DestroyTextureObjects(t);
    const int bytes_per_texel = 4;
    const bool uint32 = t->source_format == SRC_UINT32;
    const uint64_t source_bytes = 4ull * t->width * t->height;
    if (t->flags & TEXFLAG_PREMULTIPLY) {
        // Works on a copy because the pixels may be memory that a reload reads again, and
        // multiplying them twice would darken the picture.
        auto* copy = static_cast<uint8_t*>(Hunk_Alloc(HunkSize(source_bytes, "TexMgr_LoadImage32"), "texpremul"));
        std::memcpy(copy, pixels, source_bytes);
        TexMgr_Premultiply({copy, static_cast<size_t>(source_bytes)});
        pixels = copy;
    }

    // At 2, a 256 x 128 texture becomes 64 x 32. The flag exempts a texture from this but not from
    // the device's size limit.
    const int picmip = (t->flags & TEXFLAG_NOPICMIP) || gl_picmip.value <= 0 ? 0 : FloatToInt<int>(gl_picmip.value);
    const texsize_t size =
        TexMgr_UploadSize(t->width, t->height, picmip, vulkan_globals.device_properties.limits.maxImageDimension2D);
    if (size.width != t->width || size.height != t->height) {
        // Resampling overwrites its input, so the buffer must have room for whichever of the two
        // sizes is larger.
        const uint64_t larger = 4ull * std::max<uint64_t>(static_cast<uint64_t>(size.width) * size.height,
                                                          static_cast<uint64_t>(t->width) * t->height);
        auto* resized = static_cast<uint8_t*>(Hunk_Alloc(HunkSize(larger, "TexMgr_LoadImage32"), "texresample"));
        std::memcpy(resized, pixels, source_bytes);
        TexMgr_ResampleTexture(resized, static_cast<int>(t->width), static_cast<int>(t->height),
                               static_cast<int>(size.width), static_cast<int>(size.height));
        t->width = size.width;
        t->height = size.height;
        // Filtering blends transparent texels' colour into the result, so the repair runs again at
        // the new size.
        if (t->flags & TEXFLAG_ALPHA)
            TexMgr_AlphaEdgeFix(resized, static_cast<int>(t->width), static_cast<int>(t->height));
        pixels = resized;
    }

    int levels = (t->flags & TEXFLAG_MIPMAP) ? TexMgr_MipLevels(t->width, t->height) : 1;
    // A render target gets five levels whether or not it has the mipmap flag, and is cleared below
    // instead of being filled from pixels.
    if (t->flags & TEXFLAG_RENDERTARGET) levels = 5;
    // Upload keeps its copy regions in an array of this length, so a longer chain would write past
    // its end.
    if (levels > MAX_MIP_LEVELS) Sys_Error("Texture has over %d mips", MAX_MIP_LEVELS);

    // Both formats use 4 bytes a texel, so the byte counts in this function hold for either.
    CreateImage(t, uint32 ? VK_FORMAT_R32_UINT : VK_FORMAT_R8G8B8A8_UNORM, levels);
    if (t->flags & TEXFLAG_RENDERTARGET) {
        CreateRenderTargetObjects(t);
        ClearRenderTarget(t, static_cast<uint32_t>(levels));
        return;
    }
    Upload(t, pixels, levels, bytes_per_texel);
}

// Looks up each index in one of the palettes and goes on in LoadImage32 with the RGBA result. The
// caller must hold a hunk mark, as the buffer is not released here.
void LoadImage8(texmgrtexture_t* t, uint8_t* indices) {
    TexMgr_DestroyTextureObjects(t);
    const size_t texels = static_cast<size_t>(t->width) * t->height;
    // A damaged first row in one texture of the original data is replaced by its last row.
    if (std::strstr(t->name, "shot1sid") && t->width == 32 && t->height == 32 && CRC_Block(indices, 1024) == 0xFF71)
        std::memcpy(indices, indices + 992, 32);

    // Without a texel of index 255 nothing is transparent, so dropping the flag selects the opaque
    // palettes and skips the edge repair. Conchars keep the flag because their index 0 is
    // transparent as well.
    if ((t->flags & TEXFLAG_ALPHA) && !(t->flags & TEXFLAG_CONCHARS) &&
        !std::any_of(indices, indices + texels, [](uint8_t i) { return i == 255; }))
        t->flags &= ~TEXFLAG_ALPHA;

    const palettes_t& p = texmgr_palettes;
    const bool alpha = t->flags & TEXFLAG_ALPHA;
    const palette_t* palette = &p.standard;
    // The first match wins. The fullbright palettes show only indices from 224 up and the nobright
    // ones only those below, with black for the rest. With gl_fullbrights at 0 the nobright flag
    // has no effect and the texture keeps all its colours.
    if (t->flags & TEXFLAG_FULLBRIGHT)
        palette = alpha ? &p.fullbright_alpha : &p.fullbright;
    else if ((t->flags & TEXFLAG_NOBRIGHT) && gl_fullbrights.value != 0)
        palette = alpha ? &p.nobright_alpha : &p.nobright;
    else if (t->flags & TEXFLAG_CONCHARS)
        palette = &p.conchars;

    auto* rgba = static_cast<uint32_t*>(Hunk_Alloc(HunkSize(texels * 4, "TexMgr_LoadImage8"), "texrgba"));
    for (size_t i = 0; i < texels; ++i) rgba[i] = (*palette)[indices[i]];
    // Transparent texels take their neighbours' colour so that filtering does not draw a fringe of
    // the palette's entry 255 along the edges.
    if (alpha)
        TexMgr_AlphaEdgeFix(reinterpret_cast<uint8_t*>(rgba), static_cast<int>(t->width), static_cast<int>(t->height));
    LoadImage32(t, reinterpret_cast<uint8_t*>(rgba));
}

void Upload(texmgrtexture_t* t, uint8_t* data) {
    if (t->source_format == SRC_INDEXED)
        LoadImage8(t, data);
    else
        LoadImage32(t, data);
}

// An empty source of no texels uploads as one transparent texel instead of being read outside its buffer.
uint8_t* NonEmptySource(texmgrtexture_t* t, uint8_t* data) {
    if (t->width >= 1 && t->height >= 1) return data;
    // Both sides are set even if only one was empty, so 0 x 5 also becomes 1 x 1. The recorded
    // source size is not changed.
    t->width = t->height = 1;
    auto* texel = static_cast<uint8_t*>(Hunk_Alloc(4, "texempty"));
    // Entry 255 of the standard palette has zero alpha.
    if (t->source_format == SRC_INDEXED) texel[0] = 255;
    return texel;
}

void TexMgr_Imagelist_f() {
    float pixels = 0;
    for (texmgrtexture_t* t = texmgr.active_list; t; t = t->next) {
        Con_SafePrintf("   %4i x%4i %s\n", t->width, t->height, t->name);
        const float area = static_cast<float>(t->width * t->height);
        // Each level holds a quarter of the texels of the one above, and 1 + 1/4 + 1/16 and so on
        // approaches 4/3. A mipmapped 64 x 64 texture therefore counts as about 5461 pixels, an
        // estimate rather than an exact sum.
        pixels += (t->flags & TEXFLAG_MIPMAP) ? area * 4.0f / 3.0f : area;
    }
    Con_Printf("%i textures %i pixels %1.1f megabytes\n", texmgr.active_count, FloatToInt<int>(pixels),
               pixels * 4 / 1048576);
}

// TexMgr_Init installs this as a hook, through which other code can apply changed filter settings
// to textures that already exist.
void RewriteAllSamplers() {
    for (texmgrtexture_t* t = texmgr.active_list; t; t = t->next) TexMgr_SetFilterModes(t);
}

}  // namespace

void TexMgr_LoadPalette() {
    const hunkmark_t mark;
    const uint8_t* data = COM_LoadHunkFile("gfx/palette.lmp", nullptr);
    // The span below takes 768 bytes without checking, so a shorter file must be stopped here. The
    // palettes are a copy and outlast the file data, which the mark releases on return.
    if (!data || com_filesize < 768) Sys_Error("Couldn't load gfx/palette.lmp");
    texmgr_palettes = TexMgr_BuildPalettes(std::span<const uint8_t, 768>(data, 768));
}

void TexMgr_Init() {
    // No hunk mark is held in this function, so the pool stays allocated after it returns, below
    // the marks that loads take later.
    texmgr.pool = static_cast<texmgrtexture_t*>(Hunk_Alloc(sizeof(texmgrtexture_t) * MAX_GLTEXTURES, "gltextures"));
    texmgr.free_list = texmgr.pool;
    // Stops one short of the end so that the last entry is not linked to memory past the pool.
    for (int i = 0; i < MAX_GLTEXTURES - 1; ++i) texmgr.pool[i].next = &texmgr.pool[i + 1];
    texmgr.active_list = nullptr;
    texmgr.active_count = 0;
    TexMgr_LoadPalette();
    Cvar_RegisterVariable(&gl_max_size);
    Cvar_RegisterVariable(&gl_picmip);
    Cmd_AddCommand("imagelist", TexMgr_Imagelist_f);
    r_rewrite_texture_samplers = RewriteAllSamplers;

    // Persistence keeps the placeholders through TexMgr_FreeAllButPersistent, and without the
    // picmip exemption a gl_picmip of 1 would shrink them to a single texel.
    constexpr uint32_t flags = TEXFLAG_NEAREST | TEXFLAG_PERSIST | TEXFLAG_NOPICMIP;
    auto builtin = [&](const char* name, uint8_t* data) {
        // The empty file name with the array's address as offset tells TexMgr_ReloadImage to read
        // from memory, so the arrays must exist for as long as the textures do.
        return TexMgr_LoadImage(nullptr, name, 2, 2, SRC_RGBA, data, "", reinterpret_cast<uintptr_t>(data), flags);
    };
    notexture = builtin("notexture", notexture_data);
    nulltexture = builtin("nulltexture", nulltexture_data);
    whitetexture = builtin("whitetexture", whitetexture_data);
    greytexture = builtin("greytexture", greytexture_data);
}

// Returns null on a dedicated server. With TEXFLAG_OVERWRITE, a texture of the same owner and name
// is reused, and if the checksum also matches it is returned without an upload. Without the flag,
// a repeated name gets a second entry. If source_file is empty, source_offset must be the address
// of pixels that stay valid for reloads.
texmgrtexture_t* TexMgr_LoadImage(const void* owner, const char* name, int width, int height, srcformat_t format,
                                  uint8_t* data, const char* source_file, uint64_t source_offset, uint32_t flags) {
    if (host_dedicated) return nullptr;
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    const uint16_t crc = SourceCrc(format, data, width, height);

    texmgrtexture_t* t = nullptr;
    if ((flags & TEXFLAG_OVERWRITE) && name) {
        for (texmgrtexture_t* a = texmgr.active_list; a; a = a->next) {
            if (a->owner != owner || std::strcmp(a->name, name) != 0) continue;
            if (a->source_crc == crc) return a;
            t = a;
            break;
        }
    }
    if (!t) {
        if (!texmgr.free_list) Sys_Error("TexMgr_LoadImage: out of textures");
        t = texmgr.free_list;
        texmgr.free_list = t->next;
        // New entries go in at the head, so a walk of the active list meets the newest first.
        t->next = texmgr.active_list;
        texmgr.active_list = t;
        ++texmgr.active_count;
    }

    t->owner = owner;
    CopyName(t->name, name);
    t->width = static_cast<uint32_t>(width);
    t->height = static_cast<uint32_t>(height);
    t->flags = flags;
    // -1 means no colour translation, and also clears colours left by an earlier use of the entry.
    t->shirt = t->pants = -1;
    CopyName(t->source_file, source_file);
    t->source_offset = source_offset;
    t->source_format = format;
    // Kept apart from width and height, which the upload may reduce, so that a reload knows how
    // much to read.
    t->source_width = width;
    t->source_height = height;
    t->source_crc = crc;

    const hunkmark_t mark;
    Upload(t, NonEmptySource(t, data));
    return t;
}

// An empty file name means the offset is a memory address, a name with a nonzero offset means raw
// texels inside that file, and a name with offset 0 means an image file to decode. If no source
// can be read, the texture keeps its present Vulkan objects. Passing a negative shirt or pants
// keeps the colours set earlier.
void TexMgr_ReloadImage(texmgrtexture_t* t, int shirt, int pants) {
    const hunkmark_t mark;
    const int bytes_per_texel = t->source_format == SRC_INDEXED ? 1 : 4;
    const uint64_t bytes = static_cast<uint64_t>(t->source_width) * t->source_height * bytes_per_texel;
    uint8_t* source = nullptr;
    if (t->source_file[0] == 0) {
        source = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(t->source_offset));
    } else if (t->source_offset != 0) {
        FILE* file = nullptr;
        if (COM_FindFile(t->source_file, nullptr, &file, nullptr) >= 0 && file) {
            auto* buffer = static_cast<uint8_t*>(Hunk_Alloc(HunkSize(bytes, "TexMgr_ReloadImage"), "texreload"));
            // The offset is relative to the position at which COM_FindFile leaves the file, hence
            // SEEK_CUR. A failed seek or short read leaves the source null.
            if (std::fseek(file, static_cast<long>(t->source_offset), SEEK_CUR) == 0 &&
                std::fread(buffer, 1, bytes, file) == bytes)
                source = buffer;
        }
        if (file) std::fclose(file);
    } else {
        int width = 0, height = 0;
        source = Image_LoadImage(t->source_file, &width, &height);
        if (source) {
            t->source_width = width;
            t->source_height = height;
        }
    }
    if (!source) {
        Con_Printf("TexMgr_ReloadImage: invalid source for %s\n", t->name);
        return;
    }
    // Starts again from the full source size, so gl_picmip is applied to the original and not on
    // top of an earlier reduction.
    t->width = static_cast<uint32_t>(t->source_width);
    t->height = static_cast<uint32_t>(t->source_height);

    if (shirt >= 0 && pants >= 0) {
        if (t->source_format == SRC_INDEXED) {
            t->shirt = static_cast<int8_t>(shirt);
            t->pants = static_cast<int8_t>(pants);
        } else {
            Con_Printf("TexMgr_ReloadImage: can't colormap a non SRC_INDEXED texture: %s\n", t->name);
        }
    }
    if (t->shirt >= 0 && t->pants >= 0 && t->source_format == SRC_INDEXED) {
        const std::array<uint8_t, 256> translation = TexMgr_ColorTranslation(t->shirt, t->pants);
        // Written to a new buffer because the source may be the caller's own memory, whose
        // original indices the next reload needs for different colours.
        auto* translated = static_cast<uint8_t*>(Hunk_Alloc(HunkSize(bytes, "TexMgr_ReloadImage"), "textrans"));
        for (uint64_t i = 0; i < bytes; ++i) translated[i] = translation[source[i]];
        source = translated;
    }
    Upload(t, NonEmptySource(t, source));
}

// Moves the entry from the active to the free list and gives up its Vulkan objects. The entry's
// memory stays in the pool, so a pointer kept elsewhere may refer to a different texture after the
// next load.
void TexMgr_FreeTexture(texmgrtexture_t* texture) {
    if (!texture) {
        Con_Printf("TexMgr_FreeTexture: NULL texture\n");
        return;
    }
    // Points at the link that leads to the current entry, so unlinking the head needs no special
    // case.
    texmgrtexture_t** link = &texmgr.active_list;
    while (*link && *link != texture) link = &(*link)->next;
    if (!*link) {
        Con_Printf("TexMgr_FreeTexture: not found\n");
        return;
    }
    *link = texture->next;
    texture->next = texmgr.free_list;
    texmgr.free_list = texture;
    TexMgr_DestroyTextureObjects(texture);
    --texmgr.active_count;
}

void TexMgr_FreeByOwner(const void* owner) {
    for (texmgrtexture_t *t = texmgr.active_list, *next = nullptr; t; t = next) {
        // Read before the call because freeing redirects t->next into the free list, and the loop
        // would wander off the active list.
        next = t->next;
        if (t->owner == owner) TexMgr_FreeTexture(t);
    }
}

void TexMgr_FreeAllButPersistent() {
    for (texmgrtexture_t *t = texmgr.active_list, *next = nullptr; t; t = next) {
        next = t->next;
        if (!(t->flags & TEXFLAG_PERSIST)) TexMgr_FreeTexture(t);
    }
}

// Writes the view and a sampler into the texture's set. The nearest flag decides first, the linear
// flag shields a texture from vid_filter, and all others are nearest when vid_filter is 1.
// Anisotropy then chooses between two samplers of that kind.
void TexMgr_SetFilterModes(texmgrtexture_t* t) {
    if (t->descriptor_set == VK_NULL_HANDLE) return;
    const vulkanglobals_t& g = vulkan_globals;
    const bool aniso = vid_anisotropic.value == 1;
    const bool nearest = (t->flags & TEXFLAG_NEAREST) || (!(t->flags & TEXFLAG_LINEAR) && vid_filter.value == 1);
    VkSampler sampler = nearest ? (aniso ? g.point_aniso_sampler_lod_bias : g.point_sampler_lod_bias)
                                : (aniso ? g.linear_aniso_sampler_lod_bias : g.linear_sampler_lod_bias);
    VkDescriptorImageInfo image = {sampler, t->image_view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    VkWriteDescriptorSet write = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    write.dstSet = t->descriptor_set;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &image;
    vkUpdateDescriptorSets(g.device, 1, &write, 0, nullptr);
}

// Passes all objects on as one group for deferred deletion, since recorded commands may still use
// them. A null image_view marks a texture without objects, so a repeated call does nothing;
// LoadImage8 depends on that, because LoadImage32 calls this again.
void TexMgr_DestroyTextureObjects(texmgrtexture_t* t) {
    if (t->image_view == VK_NULL_HANDLE) return;
    const texturedelete_t entry = {t->image,        t->target_view,    t->image_view,
                                   t->frame_buffer, t->descriptor_set, t->storage_descriptor_set,
                                   t->heap,         t->heap_node};
    R_DeferTextureDelete(entry);
    t->image = VK_NULL_HANDLE;
    t->image_view = VK_NULL_HANDLE;
    t->target_view = VK_NULL_HANDLE;
    t->frame_buffer = VK_NULL_HANDLE;
    t->descriptor_set = VK_NULL_HANDLE;
    t->storage_descriptor_set = VK_NULL_HANDLE;
    t->heap = nullptr;
    t->heap_node = nullptr;
}

// The entries stay on the active list with their sources recorded, so TexMgr_ReloadImage can
// rebuild them.
void TexMgr_DestroyAllTextureObjects() {
    vid_frame_in_progress = false;
    for (texmgrtexture_t* t = texmgr.active_list; t; t = t->next) TexMgr_DestroyTextureObjects(t);
}

// Resizes RGBA texels in place, so the buffer must hold the larger of the old and new sizes. If
// any side is below 1 the pixels are left unchanged.
void TexMgr_ResampleTexture(uint8_t* pixels, int width, int height, int new_width, int new_height) {
    if (width < 1 || height < 1 || new_width < 1 || new_height < 1) return;
    const size_t bytes = static_cast<size_t>(new_width) * static_cast<size_t>(new_height) * 4;
    if (texmgr.resample_scratch.size() < bytes) texmgr.resample_scratch.resize(bytes);
    // Each axis chooses its own filter: going from 64 x 64 to 128 x 32 uses Catmull-Rom across and
    // Mitchell down.
    const stbir_filter horizontal = new_width > width ? STBIR_FILTER_CATMULLROM : STBIR_FILTER_MITCHELL;
    const stbir_filter vertical = new_height > height ? STBIR_FILTER_CATMULLROM : STBIR_FILTER_MITCHELL;
    // Strides of 0 mean tightly packed rows. With no alpha channel named, all four channels are
    // filtered alike and colour is not weighted by alpha.
    if (!stbir_resize(pixels, width, height, 0, texmgr.resample_scratch.data(), new_width, new_height, 0,
                      STBIR_TYPE_UINT8, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, horizontal,
                      vertical, STBIR_COLORSPACE_LINEAR, nullptr))
        Sys_Error("TexMgr_ResampleTexture: out of memory");
    std::memcpy(pixels, texmgr.resample_scratch.data(), bytes);
}

// Owner and name must both match, so two owners can use the same name. Returns null if there is no
// such texture.
texmgrtexture_t* TexMgr_FindTexture(const void* owner, const char* name) {
    for (texmgrtexture_t* t = texmgr.active_list; t; t = t->next)
        if (t->owner == owner && std::strcmp(t->name, name) == 0) return t;
    return nullptr;
}

int TexMgr_ActiveCount() {
    return texmgr.active_count;
}
// Follow the entries through next, and read next before freeing an entry.
texmgrtexture_t* TexMgr_ActiveList() {
    return texmgr.active_list;
}
