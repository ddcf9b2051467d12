// Classic particles: a fixed pool of small one-colour particles, each with a palette colour, a position, a
// velocity and a kind that decides how it moves and changes colour. Explosions, temp entities, entity trails,
// the server's particle message and point files spawn them; R_UpdateParticles moves them once per host frame and
// R_DrawParticles (classic_draw.h) draws them. Spawners never fail: an empty pool stops them quietly.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/mathlib.h"

enum particlekind_t : int32_t {
    PK_STATIC = 0,
    PK_GRAVITY = 1,
    PK_SLOWGRAVITY = 2,
    PK_FIRE = 3,
    PK_EXPLODE = 4,
    PK_EXPLODE2 = 5,
    PK_BLOB = 6,
    PK_BLOB2 = 7,
};

struct particle_t {
    vec3_t origin;
    float colour;  // palette index held as a float
    particle_t* next;
    vec3_t velocity;
    float ramp;
    float die;  // client time after which it is freed; -1 frees it at the next update
    particlekind_t kind;
};

// The trail types that entity model flags choose.
enum : int {
    TRAIL_ROCKET = 0,
    TRAIL_SMOKE = 1,
    TRAIL_BLOOD = 2,
    TRAIL_TRACER = 3,
    TRAIL_SLIGHTBLOOD = 4,
    TRAIL_TRACER2 = 5,
    TRAIL_VOORTRAIL = 6,
};

struct classicparticles_t {
    std::span<particle_t> pool;
    particle_t* free;
    particle_t* active;  // newest first
    int32_t live;        // particles on the active list
    int32_t tracercount;
};

extern classicparticles_t classic;

// The pool size that the command line asks for: `-particles N` (decimal or 0x hexadecimal) at least 512, or
// 2048 when the option or its value is missing.
int R_ParticlePoolSize();
// Allocates the pool on the hunk ("particles"); R_InitParticlePool (classic_draw.h) does it at start-up.
void R_AllocParticlePool(int count);
// At every new map: every particle free, none active.
void R_ResetParticlePool();

// A particle moved from the free list to the head of the active list; null when the pool is empty.
particle_t* R_TakeParticle();

void R_ParticleExplosion(const vec3_t& origin);
void R_BlobExplosion(const vec3_t& origin);
// `count` particles of the colour range colour & ~7 moving along direction x 15; count 1024 is an explosion.
void R_RunParticleEffect(const vec3_t& origin, const vec3_t& direction, int colour, int count);
void R_SpawnLavaSplash(const vec3_t& origin);
void R_SpawnTeleportSplash(const vec3_t& origin);
// Particles along start..end of trail `type`; `start` advances to where the trail stopped.
void R_ParticleTrail(vec3_t& start, const vec3_t& end, int type);

// Frees expired particles and moves the rest by the client time passed since the previous update.
void R_UpdateParticles();

// Point-file text: one static particle per "x y z" line until a line does not hold three numbers. Prints
// "Not enough free particles" when the pool runs dry; the result counts the point that found no particle too.
int R_SpawnPointFile(std::string_view text);
// `pointfile`: reads "maps/<map>.pts" while connected.
void R_ReadPointFile_f();
