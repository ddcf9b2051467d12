// Drawing of the classic particles: their three textures, the static quad index buffer and the per-frame vertices.
// Each particle is a camera-facing quad (four vertices through the shared index buffer) or one triangle.
#pragma once

#include <cstdint>
#include <span>

#include "core/cvar.h"
#include "render/draw.h"
#include "render/texture_data.h"

struct camera_t;
struct texmgrtexture_t;
struct vulkanpipeline_t;

// Quads addressable by one run of 16-bit indices; longer lists are drawn in runs with a vertex offset.
constexpr int CLASSIC_QUADS_PER_RUN = 16384;

extern cvar_t r_particles;
extern cvar_t r_quadparticles;

// The texture that classic particles draw with now ("particle1" at start).
texmgrtexture_t* R_ClassicParticleTexture();

// The alpha of the dot textures at texel (x, y) of 64 x 64: `factor` 8 for "particle1", 2 for "particle3".
uint8_t R_ParticleDotAlpha(int x, int y, int factor);

// The vertices of the active particles, newest first, into `out` (4 per particle as quads, else 3); the number of
// vertices written. `out` must hold them all.
int R_BuildClassicVertices(const camera_t& view, const palette_t& palette, bool quads, float texscale,
                           std::span<drawvertex_t> out);

// At renderer start-up: the pool, the two cvars, the `pointfile` command, the three textures and the quad
// index buffer.
void R_InitParticlePool();
void R_InitParticleTextures();
void R_InitParticleIndexBuffer();
// Destroys the quad index buffer (at renderer shutdown, after the device is idle).
void R_ShutdownParticleDrawing();
// `r_particles`' change callback.
void R_SetParticleTexture(cvar_t* var);

// Records the classic particles into the scene pass, binding the classic particle pipeline and the current
// texture itself; the view-projection push constants are the caller's.
void R_DrawParticles();
// The same geometry through another pipeline of the basic layout (the wireframe overlay).
void R_DrawParticlesWith(const vulkanpipeline_t& pipeline);
