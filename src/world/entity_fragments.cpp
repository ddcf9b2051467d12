/*
 * Links static entities into the leaves of the world tree and turns the lists of visible leaves
 * into draw entries. `R_SplitEntityOnNode` descends with the bounds and entity held in
 * `r_efraglink` and pushes one fragment onto each leaf it reaches. `R_StoreEfrags` later walks
 * such a list, runs the entity's emitter and adds the entity to the visible list. An entity in
 * several leaves has several fragments, and its `drawnframe` stamp keeps it from being listed
 * twice.
 */
#include "world/entity_fragments.h"

#include "core/hunk.h"
#include "effects/effect_spawn.h"
#include "models/model.h"
#include "scene/client_state.h"
#include "scene/entities.h"

efraglinkstate_t r_efraglink;

namespace {

constexpr int EFRAG_BLOCK_BYTES = 2048;
// With 8-byte pointers a fragment is 16 bytes, and 2048 / 16 = 128. The assertion stops the build
// if the struct grows or the pointer size differs.
constexpr int EFRAGS_PER_BLOCK = EFRAG_BLOCK_BYTES / static_cast<int>(sizeof(efrag_t));
static_assert(EFRAGS_PER_BLOCK == 128);

bool IsSolidLeaf(const bspnode_t* node) {
    return node->contents == CONTENT_SOLID;
}

// 1 front, 2 back, 3 both, as BoxOnPlaneSide; axial planes need only one comparison each.
int BoxSide(const bspplane_t& plane, const vec3_t& mins, const vec3_t& maxs) {
    // A box that only touches the plane counts as being on one side. With dist 64, a box from 64
    // to 96 gives 1, one from 32 to 64 gives 2, and one from 32 to 96 gives 3.
    if (plane.type < 3) {
        if (plane.dist <= mins[plane.type]) return 1;
        if (plane.dist >= maxs[plane.type]) return 2;
        return 3;
    }
    return BoxOnPlaneSide(mins, maxs, plane);
}

void LinkIntoLeaf(bspnode_t* node) {
    // Still null here when no plane split the box, so the single leaf that holds it becomes the
    // top node.
    if (!r_efraglink.topnode) r_efraglink.topnode = node;
    auto* leaf = reinterpret_cast<bspleaf_t*>(node);
    efrag_t* fragment = R_AllocEfrag();
    fragment->entity = r_efraglink.entity;
    fragment->leafnext = leaf->efrags;
    leaf->efrags = fragment;
}

// The entity's axes as an emitter sees them: an alias model's pitch runs the other way.
vec3_t EmitDirection(const cliententity_t& entity, bool forwards) {
    vec3_t forward, right, up;
    AnglesToVectors(entity.angles, forward, right, up);
    const bool alias = entity.model->modeltype == MODEL_ALIAS;
    if (!forwards) return -up;
    if (alias) forward[2] = -forward[2];
    return forward;
}

// Runs the entity's continuous effect for `frametime` seconds; false when the model only emits and is not drawn.
bool RunEmitter(cliententity_t& entity, float frametime) {
    const model_t* model = entity.model;
    const int number = entity.state.emiteffectnum;
    // An effect number on the entity overrides the model's own and leaves the entity drawn. A
    // number of MAX_PARTICLETYPES or more would index past the precache, so it runs nothing.
    if (number != 0) {
        const vec3_t direction = EmitDirection(entity, true);
        if (number < MAX_PARTICLETYPES)
            PSys_RunEffect(entity.origin, &direction, frametime, cl.effectprecache[number].index, &entity.emitslot);
        return true;
    }
    if (model->emiteffectnum < 0) return true;
    const vec3_t direction = EmitDirection(entity, (model->modelflags & MODEL_EFFECTFORWARDS) != 0);
    PSys_RunEffect(entity.origin, &direction, frametime, model->emiteffectnum, &entity.emitslot);
    return (model->modelflags & MODEL_EFFECTREPLACE) == 0;
}

}  // namespace

efrag_t* R_AllocEfrag() {
    // Threads a new block into a list in address order, with the last link null so that the next
    // shortage is noticed.
    if (!cl.freeefrags) {
        auto* block = static_cast<efrag_t*>(Hunk_Alloc(EFRAG_BLOCK_BYTES, "efrags"));
        for (int i = 0; i < EFRAGS_PER_BLOCK - 1; ++i) block[i].leafnext = &block[i + 1];
        block[EFRAGS_PER_BLOCK - 1].leafnext = nullptr;
        cl.freeefrags = block;
    }
    efrag_t* fragment = cl.freeefrags;
    cl.freeefrags = fragment->leafnext;
    fragment->leafnext = nullptr;
    ++cl.numefrags;
    return fragment;
}

// Recursion happens only where a plane splits the box: the front half recurses, the back half
// continues in the loop. Solid leaves end the walk before the general leaf test, which their
// negative contents would also pass.
void R_SplitEntityOnNode(bspnode_t* node) {
    while (!IsSolidLeaf(node)) {
        if (node->contents < 0) {
            LinkIntoLeaf(node);
            return;
        }
        const int side = BoxSide(*node->plane, r_efraglink.mins, r_efraglink.maxs);
        if (side == 1) {
            node = node->children[0];
            continue;
        }
        if (side == 3) {
            // Set before descending, so the first split met, which is the highest, wins over those
            // below it.
            if (!r_efraglink.topnode) r_efraglink.topnode = node;
            R_SplitEntityOnNode(node->children[0]);
        }
        node = node->children[1];
    }
}

void R_StoreEfrags(efrag_t** list, int framenumber) {
    const uint32_t frame = static_cast<uint32_t>(framenumber);
    for (efrag_t* fragment = *list; fragment; fragment = fragment->leafnext) {
        cliententity_t* entity = fragment->entity;
        if (entity->drawnframe == frame || visiblecount >= cl_maxvisedicts) continue;
        double frametime = cl.time - cl.oldtime;
        // Written as a negated comparison so that NaN becomes 0 too. The cap of 0.1 s keeps a long
        // hitch from making an emitter release a burst of particles.
        if (!(frametime > 0)) frametime = 0;
        if (frametime > 0.1) frametime = 0.1;
        if (!RunEmitter(*entity, static_cast<float>(frametime))) continue;
        CL_AddVisibleEntity(entity);
        entity->drawnframe = frame;
    }
}
