// The world renderer's console variables. R_Init registers them in its order; the renderer core's own (r_scale,
// r_lodbias, gl_fullbrights) and the loaders' (r_novis, r_nolerp_list) are defined in the layers below.
#pragma once

#include "core/cvar.h"

extern cvar_t r_fullbright;
extern cvar_t r_lightmap;
extern cvar_t r_drawentities;
extern cvar_t r_drawviewmodel;
extern cvar_t r_wateralpha;
extern cvar_t r_dynamic;
extern cvar_t r_simd;
extern cvar_t r_speeds;
extern cvar_t r_pos;
extern cvar_t gl_polyblend;
extern cvar_t gl_nocolors;
extern cvar_t r_clearcolor;
extern cvar_t r_fastclear;
extern cvar_t r_waterquality;
extern cvar_t r_waterwarp;
extern cvar_t r_waterwarpcompute;
extern cvar_t r_flatlightstyles;
extern cvar_t r_lerplightstyles;
extern cvar_t r_oldskyleaf;
extern cvar_t r_drawworld;
extern cvar_t r_showtris;
extern cvar_t r_showbboxes;
extern cvar_t gl_farclip;
extern cvar_t r_lerpmodels;
extern cvar_t r_lerpmove;
extern cvar_t gl_zfix;
extern cvar_t r_lavaalpha;
extern cvar_t r_telealpha;
extern cvar_t r_slimealpha;
extern cvar_t r_gpulightmapupdate;
extern cvar_t r_fastsky;
extern cvar_t r_sky_quality;
extern cvar_t r_skyalpha;
extern cvar_t r_skyfog;
