// The two layers of a map's classic sky, cut from its sky texture while the map loads: a solid back layer and a
// front layer with holes, and the flat colour that stands in for both when the sky is drawn plain.
#pragma once

struct maptexture_t;
struct texmgrtexture_t;

struct skylayers_t {
    texmgrtexture_t* solid;
    texmgrtexture_t* alpha;
    float flatcolour[3];  // 0-1
};

extern skylayers_t sky_layers;

// The classic layout, 256 x 128: the right half is the back layer, the left half the front one.
void Sky_LoadTexture(maptexture_t* texture);
// The console edition's layout, 32 x 64: the lower half is the back layer, the upper half the front one.
void Sky_LoadTextureK64(maptexture_t* texture);
