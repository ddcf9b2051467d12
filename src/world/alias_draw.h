// Drawing alias-model entities: monsters, items, players and the view model. Each draw blends two poses of the
// model's static GPU mesh in the vertex shader, moves a stepping entity smoothly between its last two places,
// lights the whole model with one colour and one shade direction, and issues one indexed draw with a 256-byte
// uniform block. The scene passes call these with `r_frame.drawentity` set, inside the scene render pass.
#pragma once

#include "core/cvar.h"
#include "world/alias_interpolation.h"
#include "world/alias_lighting.h"

struct aliasheader_t;
struct model_t;
struct texmgrtexture_t;

// "fov" and the view model's correction for it; the screen registers both.
extern cvar_t scr_fov;
extern cvar_t cl_gun_fovscale;

// The light of the current draw, set by R_SetupAliasLighting.
extern aliaslight_t r_aliaslight;

void R_DrawAliasModel();
// The wireframe of `r_frame.drawentity` for r_showtris 1 (no depth test) or 2 (depth tested).
void R_DrawAliasModelTris();
void R_SetupAliasLighting(cliententity_t* entity);
// Binds the pipeline for `alpha` and the alpha-test flag, fills the uniform block and draws both poses of `lerp`.
// `fullbright` may be null. Nothing for a model without GPU buffers.
void R_DrawAliasMesh(const aliasheader_t& header, const model_t& model, const aliaslerp_t& lerp, texmgrtexture_t* skin,
                     texmgrtexture_t* fullbright, const float matrix[16], bool alphatest, float alpha);

// The stretch of the view model's side and up axes that keeps it in shape at fields of view above 90.
float R_ViewModelScale(float fov, float fovscale);
// The entity's alpha byte as a draw alpha: 0 is the default, 1 invisible, 255 opaque.
float R_AliasEntityAlpha(uint8_t alpha, bool lightmapsonly);
