// The renderer's start-up and its set-up for every new map: the world renderer's cvars and their callbacks,
// the per-map liquid alphas, the SIMD marking switch, and the diagnostic commands `timerefresh` and
// `vkmemstats`.
#pragma once

struct cvar_t;

struct liquidalphas_t {
    float water, lava, tele, slime;
    float fallback;  // r_wateralpha; stands in for a lava, tele or slime alpha that is not above 0
};

extern liquidalphas_t r_liquid_alphas;
// The surface marking takes the SSE2 path (always present on x86-64) unless r_simd is 0.
extern bool r_simd_enabled;

// Start-up, after the video and the texture manager.
void R_Init();
// Releases the world renderer's GPU objects; before the video shuts down.
void R_Shutdown();
// A new map's world model is in place.
void R_NewMap();
// The liquid alphas of the map: the cvars where the world is vised for that liquid, then the world's keys.
void R_ParseWorldspawn();
void R_SetClearColor();

// Change callbacks of the renderer's cvars.
void R_FullbrightsChanged(cvar_t* var);
void R_ClearColorChanged(cvar_t* var);
void R_FastClearChanged(cvar_t* var);
void R_NoLerpListChanged(cvar_t* var);
void R_SimdChanged(cvar_t* var);
// The liquid alphas take the new value; on a map not vised for that liquid a see-through value is warned about.
void R_WaterAlphaChanged(cvar_t* var);
void R_LavaAlphaChanged(cvar_t* var);
void R_TeleAlphaChanged(cvar_t* var);
void R_SlimeAlphaChanged(cvar_t* var);

void R_TimeRefresh_f();
void R_VulkanMemStats_f();
