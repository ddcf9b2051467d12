// The runtime records of the scripted effects and their fixed pools: particles, beam segments, decals and trail
// states. Pools are allocated by the first map start and never grow; an empty pool stops spawning quietly.
#pragma once

#include <cstdint>
#include <span>

#include "core/mathlib.h"

struct model_t;
struct parttrailstate_t;

struct partparticle_t {
    partparticle_t* next;
    float die;  // part_time at which it dies; while being born, the random age
    vec3_t origin;
    vec3_t rgb;
    float alpha;
    float scale;
    float s1, t1, s2, t2;
    vec3_t oldorigin;
    vec3_t velocity;
    float angle;
    union {
        parttrailstate_t* trail;  // types that emit trails (emitinterval < 0)
        float nextemit;           // the others
    } emitstate;
    float rotationspeed;
};

enum : uint32_t { BEAMSEG_CONTINUES = 0x1, BEAMSEG_DEAD = 0x2, BEAMSEG_LAST = 0x4 };

struct partbeamseg_t {
    partbeamseg_t* next;
    partparticle_t* particle;
    uint32_t flags;
    vec3_t direction;
    float texcoord;
};

struct parttrailstate_t {
    parttrailstate_t** owner;
    parttrailstate_t* assoc;
    partbeamseg_t* lastbeam;
    float progress;
    float carry;
};

struct partdecal_t {
    partdecal_t* next;
    float die;
    int32_t entity;
    model_t* model;
    vec3_t corners[3];
    float texcoords[3][2];
    float fades[3];
    vec3_t rgb;
    float alpha;
};

constexpr int PART_NUMBEAMSEGS = 2048;
constexpr int PART_NUMTRAILSTATES = 1024;
constexpr int PART_MAXPOOL = 262144;

struct partpools_t {
    std::span<partparticle_t> particles;
    std::span<partdecal_t> decals;
    std::span<partbeamseg_t> beamsegs;
    std::span<parttrailstate_t> trailstates;
    partparticle_t* freeparticles;
    partdecal_t* freedecals;
    partbeamseg_t* freebeamsegs;
    int32_t nexttrailstate;
    int32_t particlecursor;  // rotation over the pools when they are full
    int32_t decalcursor;
};

extern partpools_t part_pools;
extern float part_time;
extern float part_sin[128];
extern float part_cos[128];

// Allocates the pools of these sizes (each clamped to 1..262144) once; later calls keep them.
void PSys_AllocPools(int particles, int decals);
// Every record free in array order; segments dead and without particle.
void PSys_ResetFreeLists();
// The table entry for an angle in radians.
int PSys_AngleIndex(float radians);

// The state that `slot` holds, or a fresh one taken in rotation (stealing it from its owner) when it holds none
// or one that another slot owns.
parttrailstate_t* PSys_TakeTrailState(parttrailstate_t** slot);
// Clears the holder's link; the state and the states chained from it are zeroed and their beam chains end.
void PSys_ReleaseTrailState(parttrailstate_t** slot);
// Zeroes every trail state (at a map start, after their holders were cleared).
void PSys_ClearTrailStates();

// Counts for the diagnostics.
int PSys_CountFreeParticles();
int PSys_CountFreeDecals();
int PSys_CountFreeBeamSegs();
