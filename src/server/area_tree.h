// The collision world of a VM instance: a fixed tree of area nodes over the map's bounding box, with every solid
// or trigger edict linked into the deepest node that wholly holds its absolute box, and the map leaves each edict
// touches, for visibility. Linking can run the touch functions of the triggers an edict now overlaps. The traces
// walk the same tree. Everything here works on the active instance; the caller keeps one active.
#pragma once

#include "core/mathlib.h"
#include "models/model.h"
#include "vm/kcvm.h"

constexpr int AREA_DEPTH = 10;

// One clipping hull for any axis-aligned box: six planes, one per face, whose distances each box trace sets just
// before it traces. Shared by the whole program.
extern cliphull_t box_hull;

// The box hull, then the active instance's tree over its world model's bounds. The world model must be set.
void SV_ResetCollisionWorld();
void SV_BuildBoxHull();
worldsector_t* SV_BuildAreaNode(int depth, const vec3_t& mins, const vec3_t& maxs);

// Relinks the edict after a change of position, size, solidity or model; with `touch_triggers` the touch
// functions of the triggers it overlaps afterwards are run, in the order they were found.
void SV_LinkEdict(edict_t* ed, bool touch_triggers);
void SV_UnlinkFromArea(edict_t* ed);

// Appends to `list` the triggers of the subtree that overlap the edict and have a touch function, stopping at
// `limit` entries.
void SV_TouchLinks(edict_t* ed, worldsector_t* node, edict_t** list, int* count, int limit);
// Records in the edict the map leaves (visibility row bits) its absolute box reaches; at most MAX_ENT_LEAFS.
void SV_FindTouchedLeafs(edict_t* ed, bspnode_t* node);

// Whether the two edicts' absolute boxes overlap; touching faces count.
bool SV_BoxesOverlap(edict_t* a, edict_t* b);
