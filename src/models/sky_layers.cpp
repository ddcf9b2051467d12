/*
 * Cuts a map's sky picture into a back and a front layer, uploads both through model_hooks and
 * leaves the textures and an average colour in sky_layers. The two loaders differ in where they
 * cut and in how the front layer becomes see-through, but both end in UploadLayer and MeanColour.
 * currentmodel must be the map being loaded, since it names the textures and is passed as their
 * owner. A picture too small to cut returns early and leaves sky_layers as it was.
 */
#include "models/sky_layers.h"

#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "models/hooks.h"
#include "models/model.h"
#include "models/model_table.h"

skylayers_t sky_layers;

namespace {

texmgrtexture_t* UploadLayer(const maptexture_t* texture, const char* suffix, int width, int height, bool rgba,
                             const uint8_t* data, uint32_t flags) {
    char name[64];
    // The texture name is cut at 16 characters, so it needs no terminating zero. "sky4" in
    // maps/start.bsp gives "maps/start.bsp:sky4_back".
    COM_Format(name, sizeof name, "%s:%.16s_%s", currentmodel->name, texture->texname, suffix);
    return model_hooks.LoadTexture({currentmodel, name, width, height, rgba, data, "", 0, flags});
}

// The mean palette colour of the pixels, each channel 0-1; black without a palette or pixels.
void MeanColour(const uint8_t* const* pixels, int count, float out[3]) {
    const uint8_t* palette = model_hooks.Palette();
    out[0] = out[1] = out[2] = 0;
    if (!palette || count == 0) return;
    int sums[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) sums[c] += palette[4 * *pixels[i] + c];
    for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(sums[c]) / static_cast<float>(count) / 255.0f;
}

}  // namespace

void Sky_LoadTexture(maptexture_t* texture) {
    const int width = static_cast<int>(texture->width), height = static_cast<int>(texture->height);
    if (width != 256 || height != 128)
        Con_Warning("Sky texture %.16s is %d x %d, expected 256 x 128\n", texture->texname, width, height);
    if (width < 2 || height == 0) return;
    // An odd width leaves the last column unused: 257 gives two layers of 128.
    const int w = width / 2;
    const uint8_t* source = texture->Pixels();
    auto* back = static_cast<uint8_t*>(Hunk_Alloc(w * height, "skytex"));
    auto* front = static_cast<uint8_t*>(Hunk_Alloc(w * height, "skytex"));
    std::vector<const uint8_t*> coloured;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* left = &source[y * width + x];
            back[y * w + x] = source[y * width + w + x];
            // Index 0 marks a hole in the front layer and becomes 255, the index uploaded as
            // transparent. Holes are kept out of the average, so they do not darken the flat
            // colour.
            front[y * w + x] = *left == 0 ? 255 : *left;
            if (*left != 0) coloured.push_back(left);
        }
    sky_layers.solid = UploadLayer(texture, "back", w, height, false, back, 0);
    sky_layers.alpha = UploadLayer(texture, "front", w, height, false, front, MODTEX_ALPHA);
    MeanColour(coloured.data(), static_cast<int>(coloured.size()), sky_layers.flatcolour);
}

void Sky_LoadTextureK64(maptexture_t* texture) {
    const int width = static_cast<int>(texture->width), height = static_cast<int>(texture->height);
    if (width != 32 || height != 64)
        Con_DWarning("K64 sky texture %.16s is %d x %d, expected 32 x 64\n", texture->texname, width, height);
    if (width == 0 || height < 2) return;
    const int h = height / 2;
    const uint8_t* source = texture->Pixels();
    const uint8_t* palette = model_hooks.Palette();
    // Four bytes per pixel, because a palette index could not carry the half-transparent alpha of
    // 128 that every front pixel gets. Index 0 is no hole here and counts in the average.
    auto* front = static_cast<uint8_t*>(Hunk_Alloc(width * h * 4, "k64_skytex"));
    std::vector<const uint8_t*> upper;
    for (int i = 0; i < width * h; ++i) {
        upper.push_back(&source[i]);
        for (int c = 0; c < 3; ++c) front[4 * i + c] = palette ? palette[4 * source[i] + c] : 0;
        front[4 * i + 3] = 128;
    }
    // The back layer is uploaded straight from the lower half, at byte 1024 for a 32 x 64 picture,
    // because its rows are already contiguous.
    sky_layers.solid = UploadLayer(texture, "back", width, h, false, source + width * h, 0);
    sky_layers.alpha = UploadLayer(texture, "front", width, h, true, front, MODTEX_ALPHA);
    MeanColour(upper.data(), static_cast<int>(upper.size()), sky_layers.flatcolour);
}
