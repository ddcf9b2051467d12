/*
 * Connects the model code to textures, mesh buffers and the server's current names.
 * Host_LinkModelsToServer runs for each kind of host, Host_InstallModelHooks only where a client
 * draws.
 */
#include "core/cache.h"
#include "core/hooks.h"
#include "host/host.h"
#include "models/alias_buffers.h"
#include "models/hooks.h"
#include "models/model_table.h"
#include "render/image_read.h"
#include "render/textures.h"
#include "server/server.h"

namespace {

texmgrtexture_t* LoadTexture(const modeltexture_t& image) {
    // The cast is needed because the pixel parameter is not const.
    return TexMgr_LoadImage(image.owner, image.name, image.width, image.height, image.rgba ? SRC_RGBA : SRC_INDEXED,
                            const_cast<uint8_t*>(image.data), image.sourcefile, image.sourceoffset, image.flags);
}

void FreeTexturesOfOwner(model_t* owner) {
    TexMgr_FreeByOwner(owner);
}

// An alias model's cache block went: its skins go with it, as the next load makes them again.
void FreeTexturesOfCachedModel(cacheuser_t* owner, bool freetextures) {
    if (!freetextures) return;
    for (int i = 0; i < mod_numknown; ++i) {
        // The cache passes only the address of its user record, so the model is found by comparing
        // addresses. An owner that matches no model frees nothing.
        if (&mod_table[i].cachelink != owner) continue;
        TexMgr_FreeByOwner(&mod_table[i]);
        return;
    }
}

const uint8_t* Palette() {
    return reinterpret_cast<const uint8_t*>(texmgr_palettes.standard.data());
}

}  // namespace

void Host_InstallModelHooks() {
    model_hooks.LoadTexture = LoadTexture;
    model_hooks.FreeTexturesOfOwner = FreeTexturesOfOwner;
    model_hooks.LoadImageFile = Image_LoadImage;
    model_hooks.Palette = Palette;
    model_hooks.UploadAliasBuffers = Mesh_UploadAliasBuffers;
    model_hooks.FreeAliasBuffers = Mesh_ReleaseAliasBuffers;
    core_hooks.CacheEvicted = FreeTexturesOfCachedModel;
}

void Host_LinkModelsToServer() {
    // Both hooks return sv's own text, not a copy, so a caller should not keep the pointer across
    // a level change.
    model_hooks.ServerModelName = [] { return static_cast<const char*>(sv.modelname); };
    model_hooks.ServerMapName = [] { return static_cast<const char*>(sv.name); };
}
