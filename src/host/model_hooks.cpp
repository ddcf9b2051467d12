#include "host/host.h"
#include "models/alias_buffers.h"
#include "models/hooks.h"
#include "render/image_read.h"
#include "render/textures.h"

namespace {

texmgrtexture_t* LoadTexture(const modeltexture_t& image) {
    return TexMgr_LoadImage(image.owner, image.name, image.width, image.height, image.rgba ? SRC_RGBA : SRC_INDEXED,
                            const_cast<uint8_t*>(image.data), image.sourcefile, image.sourceoffset, image.flags);
}

void FreeTexturesOfOwner(model_t* owner) {
    TexMgr_FreeByOwner(owner);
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
}
