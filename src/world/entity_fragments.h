// Entity fragments: how static entities (torches, decorations; sent once, never in the per-frame entity list) are
// found each frame. A static entity is linked once into every world leaf its box touches; each frame the world
// marking hands the fragment list of every visible leaf to `R_StoreEfrags`, which lists those entities for drawing
// once and runs the continuous effects of their models. Fragments live on the level's hunk and go with it.
#pragma once

#include "core/mathlib.h"

struct bspnode_t;
struct cliententity_t;

struct efrag_t {
    efrag_t* leafnext;  // the next fragment of the same leaf
    cliententity_t* entity;
};

// What `R_SplitEntityOnNode` links: the caller sets it before the first call.
struct efraglinkstate_t {
    cliententity_t* entity;
    vec3_t mins, maxs;   // absolute bounds: origin + model bounds
    bspnode_t* topnode;  // null; afterwards the highest node that holds the whole box, for the entity's `linknode`
};

extern efraglinkstate_t r_efraglink;

// A fragment with its link cleared, from the free list of the client's map state; the list is refilled from
// 2048-byte hunk blocks named "efrags".
efrag_t* R_AllocEfrag();
// Links `r_efraglink.entity` into every non-solid leaf under `node` that its box touches.
void R_SplitEntityOnNode(bspnode_t* node);
// Lists the static entities of one visible leaf, each at most once in frame `framenumber`.
void R_StoreEfrags(efrag_t** list, int framenumber);
