// Samplers: a fixed set of four without LOD bias for special uses, and a biased set for world and model textures
// whose bias follows supersampling and the render scale.
#pragma once

#include "core/cvar.h"

// Creates the fixed set once and (re)creates the biased set; textures then rewrite their sampler descriptors.
void R_InitSamplers();
void R_DestroySamplers();
// The change callback of r_scale, r_lodbias, vid_filter and vid_anisotropic.
void R_SamplerSettingsChanged(cvar_t* var);
// Set by the texture manager: rewrites every texture's descriptor with its sampler.
extern void (*r_rewrite_texture_samplers)();
