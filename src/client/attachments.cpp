/*
 * Carries an attached entity into the world by applying one parent's pose after another, from the
 * nearest outward, until a tag_entity of 0 ends the chain. The entity is changed in place at each
 * link, so it must hold its parent-relative pose again before the next call, and a return of 0 can
 * leave it partly transformed.
 */
#include "client/attachments.h"

#include "client/interpolation.h"
#include "models/model.h"
#include "scene/client_state.h"

namespace {

constexpr int MAX_ATTACHMENT_LINKS = 10;
constexpr uint8_t INHERITED_ENTITYFLAGS = 0x04 | 0x08;
constexpr uint8_t ENTITYFLAG_VIEWATTACHED = 0x08;

bool IsAlias(const cliententity_t& entity) {
    return entity.model && entity.model->modeltype == MODEL_ALIAS;
}

struct axes_t {
    vec3_t forward, right, up;
};

axes_t AxesOf(const vec3_t& angles) {
    axes_t axes;
    AnglesToVectors(angles, axes.forward, axes.right, axes.up);
    return axes;
}

// A vector given in the parent's frame (x forward, y left, z up), in the world's.
vec3_t IntoParent(const axes_t& parent, const vec3_t& v) {
    return parent.forward * v[0] - parent.right * v[1] + parent.up * v[2];
}

}  // namespace

int CL_FollowAttachment(cliententity_t& entity, float frac) {
    // Alias models use the opposite pitch sign, so their pitch is negated before axes are built
    // and negated back when angles are stored.
    const bool alias = IsAlias(entity);
    unsigned parentnum = entity.state.tag_entity;
    for (int links = 0; parentnum != 0; ++links) {
        if (links >= MAX_ATTACHMENT_LINKS) return 0;
        if (parentnum >= static_cast<unsigned>(cl.numentities)) return 0;
        const cliententity_t& parent = cl.entities[parentnum];
        if (!parent.model) return 0;
        // Set when the view entity is anywhere in the chain, not just the direct parent.
        if (static_cast<int>(parentnum) == cl.viewentity) entity.entityflags |= ENTITYFLAG_VIEWATTACHED;

        // The parent where it stands this frame: its own `origin` may still be last frame's.
        vec3_t parentorigin, parentangles;
        CL_LerpEntityPose(parent, parentorigin, parentangles, frac);
        if (IsAlias(parent)) parentangles[PITCH] = -parentangles[PITCH];
        const axes_t parentaxes = AxesOf(parentangles);

        vec3_t ownangles = entity.angles;
        if (alias) ownangles[PITCH] = -ownangles[PITCH];
        const axes_t own = AxesOf(ownangles);

        // A parent at (100, 0, 0) with yaw 90 carries the offset (10, 0, 0) to (100, 10, 0).
        entity.origin = parentorigin + IntoParent(parentaxes, entity.origin);
        // Directions are only turned; they carry no position.
        const vec3_t forward = IntoParent(parentaxes, own.forward);
        const vec3_t up = IntoParent(parentaxes, own.up);
        // Angles of two rotations cannot simply be added, so they are rebuilt from the turned
        // axes; `up` is needed to recover roll.
        entity.angles = VectorToAnglesWithUp(forward, &up);
        if (alias) entity.angles[PITCH] = -entity.angles[PITCH];

        entity.entityflags |= parent.state.entflags & INHERITED_ENTITYFLAGS;
        parentnum = parent.state.tag_entity;
    }
    return 1;
}
