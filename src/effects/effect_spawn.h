// Running a scripted effect once at a point: its particles (with beam segments for beam types) by spawn mode,
// count and random spreads, its dynamic light and sound, then the types chained to it by `assoc`. The birth of a
// particle is shared with trails. A non-zero result tells the caller to use its classic fallback.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

struct parttype_t;
struct partparticle_t;
struct parttrailstate_t;

// A uniform draw in 0..1 and a signed draw in -1..1 of the engine's generator.
float PSys_Uniform();
float PSys_Signed();

// 1 when `index` is not a defined type (use the classic effect), else 0, also when nothing spawned.
int PSys_RunEffect(const vec3_t& origin, const vec3_t* direction, float count, int index, parttrailstate_t** slot);
// The type's dynamic light and one of its sounds.
void PSys_EffectSideEffects(const parttype_t& type, const vec3_t& origin, int key);

// The contents bits (solid 1, water 2, slime 4, lava 8, sky 16) of the world at a point; 0 without a world.
uint32_t PSys_ContentsBits(const vec3_t& point);
// The type that runs at `point`: its `inwater` type when the point lies in liquid or sky and the switch is on.
int PSys_LiquidSwitch(int index, const vec3_t& point);
// False when the type's underwater tests refuse the point.
bool PSys_ContentsAllow(const parttype_t& type, const vec3_t& point);

// The first steps of a birth: a particle taken from the free list onto the type's list, with size, alpha,
// emission, rotation, texture rectangle and colour set; `age` receives its random age. Null when the pool is
// empty. PSys_EndBirth adds the random spread and the bias and sets the die time.
partparticle_t* PSys_BeginBirth(parttype_t& type, float* age, int colourshift = 0);
void PSys_EndBirth(const parttype_t& type, partparticle_t& p, float age);
// Links a type that now owns particles or decals into the running list after its head.
void PSys_MarkRunning(parttype_t& type);
// The palette colour for an index (the index & 255, as floats 0..1); its alpha is halved above 255.
void PSys_PaletteColour(int64_t index, vec3_t& rgb, float& alpha);
