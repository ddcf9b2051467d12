// The fat potentially-visible set: every leaf that can be seen from anywhere within 8 units of a point, as one
// bit per leaf. It decides which entities a client is told about, and the client's world renderer uses it too.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

struct bspnode_t;
struct edict_t;
struct model_t;

// The set at `point`, in one buffer reused by every call: valid until the next.
const uint8_t* SV_FatPVS(const vec3_t& point, const model_t* world);
// ORs into the current set what is visible from the leaves within 8 units of `point` below `node`.
void SV_AddToFatPVS(const vec3_t& point, const bspnode_t* node, const model_t* world);

// Whether an edict lies in a leaf of the set. One in no recorded leaf is always visible, and so is one whose
// record of leaves is full, as it may touch leaves the record leaves out.
bool SV_EdictVisible(const edict_t* ed, const uint8_t* pvs);
