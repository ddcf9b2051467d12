// Drawing the texture chains of a brush model: the opaque lightmapped chains with the eight world pipelines and
// the liquid chains with their per-liquid alpha. Surfaces come from the brush vertex buffer; their fan indices
// are made each frame into one shared batch of at most 65536 and drawn with one call per batch.
#pragma once

#include <cstdint>

struct cliententity_t;
struct maptexture_t;
struct model_t;
struct surface_t;
struct texmgrtexture_t;

constexpr int MAX_BATCH_INDICES = 65536;

// The texture an animated texture shows at the client's time for the entity's frame. Fatal
// "R_TextureAnimation: broken cycle" or "R_TextureAnimation: infinite cycle".
maptexture_t* R_TextureAnimation(maptexture_t* base, int frame, double time);

void R_DrawTextureChains(model_t* model, cliententity_t* entity, int chain, float alpha);
void R_DrawLightmappedChains(model_t* model, cliententity_t* entity, int chain);
void R_DrawWaterChains(model_t* model, cliententity_t* entity, int chain);
void R_BatchSurface(const surface_t* surface, bool fullbright, bool fence, bool blend, bool depthbias,
                    texmgrtexture_t* lightmap);
void R_FlushBatch(bool fullbright, bool fence, bool blend, bool depthbias, texmgrtexture_t* lightmap);
// The index count a batch needs for a surface of `numverts` vertices; 0 for fewer than 3.
inline int R_FanIndexCount(int numverts) {
    return numverts < 3 ? 0 : 3 * (numverts - 2);
}
