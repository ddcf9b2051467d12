/*
 * Advances the running effect types by one frame and builds their geometry, which
 * PSys_DrawParticles then draws in batches. PSys_UpdateParticles first refreshes cached indices,
 * then walks part_runningtypes; for each type it handles decals, then particles, then beams, and
 * unlinks types with nothing left. Particles that die are gathered in the frame's `freed` list and
 * reach the pool after the walk, because beam segments may still point at them. part_time moves on
 * at the very end, so the whole walk sees one time.
 */
#include "effects/effect_update.h"

#include <cmath>
#include <cstring>

#include "core/numbers.h"
#include "effects/decals.h"
#include "effects/effect_batches.h"
#include "effects/effect_geometry.h"
#include "effects/effect_pools.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_trails.h"
#include "effects/effect_types.h"
#include "models/model.h"
#include "models/model_table.h"
#include "scene/camera.h"
#include "scene/client_state.h"
#include "scene/line_trace.h"

namespace {

constexpr int kReclaim = 256;

// What one frame's walk shares.
struct partframe_t {
    float t, dt;
    int traces;
    bool flurry;
    partparticle_t* freed;  // back to the pool at the end of the pass
};

// Counts down across frames; when it falls below zero, one frame applies flurry to the types that
// have it.
float flurrytimer;

void Release(partframe_t& f, partparticle_t* p, const parttype_t& type) {
    // A negative emitinterval means that emitstate holds a trail state, which must be released
    // with the particle; otherwise it holds the next emission time.
    if (type.emitinterval < 0) PSys_ReleaseTrailState(&p->emitstate.trail);
    p->next = f.freed;
    f.freed = p;
}

// When a free list is empty, expires up to 256 records in pool order so that the walk can drop
// them. The cursor persists and wraps: in a pool of 1000 with the cursor at 900, records 900 to
// 999 and then 0 to 155 are expired.
void Reclaim() {
    const auto reclaim = [](auto pool, int32_t& cursor) {
        const int n = static_cast<int>(pool.size());
        for (int i = 0; i < kReclaim && i < n; ++i) {
            if (cursor >= n) cursor = 0;
            pool[static_cast<size_t>(cursor++)].die = -1;
        }
    };
    if (!part_pools.freedecals) reclaim(part_pools.decals, part_pools.decalcursor);
    if (!part_pools.freeparticles) reclaim(part_pools.particles, part_pools.particlecursor);
}

void ApplyRamp(const parttype_t& t, float& alpha, vec3_t& rgb, float* scale, float die, const partframe_t& f) {
    const int n = static_cast<int>(t.ramp.size());
    if (t.rampmode == PRAMP_NONE || n == 0) {
        // `die - t.die` stands for the time of birth, so the colour changes just during the first
        // rgbdeltatime of life, while alpha and scale go on changing.
        if (f.t < die - t.die + t.rgbdeltatime) rgb += t.rgbdelta * f.dt;
        alpha += f.dt * t.alphadelta;
        if (scale) *scale += f.dt * t.scaledelta;
        return;
    }
    // Maps the age to a place in the ramp: with die 2 and 4 entries, an age of 1 gives k = 2.
    float k = t.die != 0 ? (t.die - (die - f.t)) * static_cast<float>(n) / t.die : 0;
    // Negative ages and NaN must not index outside the ramp.
    if (!(k > 0)) k = 0;
    if (k > static_cast<float>(n)) k = static_cast<float>(n);
    // At the end of life k equals n, one past the last entry, so the index is held at n - 1.
    const int i = std::min(static_cast<int>(k), n - 1);
    const partramp_t& e = t.ramp[static_cast<size_t>(i)];
    switch (t.rampmode) {
        // In this mode the entries are rates per second. Alpha is subtracted while colour and
        // scale are added.
        case PRAMP_DELTA:
            rgb += vec3_t{{e.rgb[0], e.rgb[1], e.rgb[2]}} * f.dt;
            alpha -= f.dt * e.alpha;
            if (scale) *scale += f.dt * e.scale;
            break;
        case PRAMP_NEAREST:
            rgb = {{e.rgb[0], e.rgb[1], e.rgb[2]}};
            alpha = e.alpha;
            if (scale) *scale = e.scale;
            break;
        default: {
            // The last entry blends with itself and so holds its value. At k = 2.25 the result
            // lies a quarter of the way from entry 2 to entry 3.
            const partramp_t& next = t.ramp[static_cast<size_t>(std::min(i + 1, n - 1))];
            const float w = k - static_cast<float>(i);
            for (int c = 0; c < 3; ++c) rgb[c] = e.rgb[c] + (next.rgb[c] - e.rgb[c]) * w;
            alpha = e.alpha + (next.alpha - e.alpha) * w;
            if (scale) *scale = e.scale + (next.scale - e.scale) * w;
            break;
        }
    }
}

using geometry_t = void (*)(partgeometry_t&, const partparticle_t&, const partdrawstate_t&);

geometry_t GeometryFor(int rendertype) {
    switch (rendertype) {
        case PRT_NORMAL: return PSys_DrawBillboard;
        case PRT_SPARK: return PSys_DrawSpark;
        case PRT_SPARKFAN: return PSys_DrawSparkFan;
        case PRT_TEXTUREDSPARK: return PSys_DrawTexturedSpark;
        case PRT_UDECAL: return PSys_DrawUnclippedDecal;
        default: return nullptr;  // beams draw by segment; decals and invisible types draw no particles
    }
}

void UpdateDecals(parttype_t& t, partframe_t& f) {
    PSys_UseBatch(part_geometry, t.drawstate->tex, t.drawstate->blendmode, false);
    auto dead = [&](const partdecal_t* d) { return d->die < f.t; };
    auto drop = [](partdecal_t* d) {
        d->next = part_pools.freedecals;
        part_pools.freedecals = d;
    };
    // Dead decals at the head go first, so that the loop below can start on a live one and remove
    // the dead ones behind it.
    while (t.decals && dead(t.decals)) {
        partdecal_t* d = t.decals;
        t.decals = d->next;
        drop(d);
    }
    for (partdecal_t* d = t.decals; d; d = d->next) {
        while (d->next && dead(d->next)) {
            partdecal_t* gone = d->next;
            d->next = gone->next;
            drop(gone);
        }
        // The fade starts once the remaining life is down to t.die: with t.die 5 and 8 seconds
        // left, the decal keeps its colours for 3 more.
        if (t.die >= d->die - f.t) ApplyRamp(t, d->alpha, d->rgb, nullptr, d->die, f);
        vec3_t origin = vec3_origin;
        if (d->entity > 0 && cl.entities && d->entity < cl.maxedicts) {
            const cliententity_t& e = cl.entities[d->entity];
            if (!(e.angles == vec3_origin)) {
                d->die = -1;  // a decal cannot follow a turning entity
                continue;
            }
            origin = e.origin;
        }
        PSys_DrawDecals(part_geometry, *d, *t.drawstate, origin);
    }
}

// A hit on an entity with a model is clipped against that model, with the centre taken relative to
// the entity's origin; UpdateDecals supplies the current origin when drawing. Other hits fall back
// to the world model and entity 0.
void DecalFromParticle(parttype_t& t, const partparticle_t& p, const vec3_t& hit, const vec3_t& normal, int entity) {
    model_t* model = cl.worldmodel;
    vec3_t centre = hit;
    if (entity != 0 && cl.entities && entity < cl.maxedicts && cl.entities[entity].model) {
        model = cl.entities[entity].model;
        centre -= cl.entities[entity].origin;
    } else {
        entity = 0;
    }
    if (!model) return;
    const vec3_t n = -normal;
    vec3_t taxis, saxis;
    PSys_DecalAxes(n, PSys_Uniform() * 360, taxis, saxis);
    // The size lies between 0.75 and 1 times the particle's scale for random draws from 0 to 1.
    const float size = p.scale * (0.5f * PSys_Uniform() + 1.5f) * 0.5f;
    PSys_ClipDecal(t, model, entity, centre, n, taxis, saxis, size, t.clipdecalflags, 0);
}

// False when the particle died in the collision and is not drawn.
bool Collide(parttype_t& t, partparticle_t& p, partframe_t& f) {
    if (t.cliptype < 0 || r_bouncysparks.value == 0) return true;
    // Saves traces: nothing is tested until the particle is more than 10 units from oldorigin.
    // oldorigin stays put meanwhile, so the next trace covers the whole stretch.
    if (t.clipbounce != 0) {
        const vec3_t moved = p.origin - p.oldorigin;
        if (DotProduct(moved, moved) <= 100) return true;
    }
    vec3_t hit, normal;
    int entity = 0;
    // With the frame's trace budget spent, oldorigin moves on untested, and that stretch is not
    // checked later.
    if (f.traces <= 0 || CL_TraceLine(p.oldorigin, p.origin, hit, normal, &entity) >= 1) {
        if (f.traces > 0) --f.traces;
        p.oldorigin = p.origin;
        return true;
    }
    --f.traces;
    // A negative clipbounce kills the particle on contact; exactly -2 also leaves a decal.
    if (t.clipbounce < 0) {
        p.die = -1;
        if (t.clipbounce == -2) DecalFromParticle(t, p, hit, normal, entity);
        return false;
    }
    // A type that names itself as cliptype bounces. With clipbounce 1.5 and a speed of 100 into
    // the surface, 150 is taken off along the normal and the particle leaves at 50.
    if (t.cliptype == PSys_TypeIndex(t)) {
        p.velocity -= normal * (t.clipbounce * DotProduct(p.velocity, normal));
        p.origin = hit;
        // Untextured billboards that have nearly stopped die: at a frame time of 0.01 the limit is
        // a speed of 10.
        if (!t.texture[0] && t.ownstate.rendertype == PRT_NORMAL && VectorLength(p.velocity) < 1000 * f.dt) {
            p.die = -1;
            return false;
        }
        p.oldorigin = p.origin;
        return true;
    }
    // Any other cliptype replaces the particle by that effect. It gets the direction of travel, or
    // the scaled normal when clipbounce is set. Dividing by the other type's count makes clipcount
    // the wanted number: 6 against a count of 3 passes 2, and a count of 0 passes 0.
    p.die = -1;
    vec3_t dir = p.velocity;
    VectorNormalizeInPlace(dir);
    if (t.clipbounce != 0) dir = normal * t.clipbounce;
    if (PSys_IsDefined(t.cliptype)) {
        const float clipcount = PSys_Type(t.cliptype).count;
        PSys_RunEffect(hit, &dir, clipcount != 0 ? t.clipcount / clipcount : 0, t.cliptype, nullptr);
    }
    return false;
}

void OneFrameParticles(parttype_t& t, partframe_t& f, geometry_t draw) {
    while (partparticle_t* p = t.particles) {
        // The particle leaves the list before its effect runs, because that effect may add
        // particles to this same type.
        t.particles = p->next;
        if (draw) draw(part_geometry, *p, *t.drawstate);
        if (t.emit >= 0 && t.emitstart <= 0) PSys_RunEffect(p->origin, &p->velocity, 1, t.emit, nullptr);
        Release(f, p, t);
    }
}

// Overwrites `next`, so callers must have unlinked the segment first.
void FreeSegment(partbeamseg_t* seg) {
    seg->particle = nullptr;
    seg->flags = BEAMSEG_DEAD;
    seg->next = part_pools.freebeamsegs;
    part_pools.freebeamsegs = seg;
}

// Writes into the following segment, whose direction thus follows the particles' present
// positions. A missing particle at either end leaves the old direction in place.
void DirectionToNext(partbeamseg_t& seg) {
    partbeamseg_t* next = seg.next;
    if (!next || !next->particle || !seg.particle) return;
    vec3_t d = next->particle->origin - seg.particle->origin;
    VectorNormalizeInPlace(d);
    next->direction = d;
}

// One-frame beams: drawn once between live segments, then marked dead.
void OneFrameBeams(parttype_t& t, partframe_t& f) {
    while (t.beams && (t.beams->flags & BEAMSEG_DEAD)) {
        partbeamseg_t* seg = t.beams;
        t.beams = seg->next;
        FreeSegment(seg);
    }
    for (partbeamseg_t* seg = t.beams; seg; seg = seg->next) {
        if (!(seg->flags & BEAMSEG_LAST) && !(seg->flags & BEAMSEG_DEAD)) {
            DirectionToNext(*seg);
            PSys_DrawBeam(part_geometry, *seg, *t.drawstate, f.t);
        }
        while (seg->next && (seg->next->flags & BEAMSEG_DEAD) && !(seg->flags & BEAMSEG_LAST)) {
            partbeamseg_t* gone = seg->next;
            seg->next = gone->next;
            FreeSegment(gone);
        }
        // The segment stays linked but dead; the removal loops above return it to the pool in a
        // later update.
        seg->flags |= BEAMSEG_DEAD;
        seg->particle = nullptr;  // its particle went back to the pool this frame
    }
}

// A segment that a trail state still points at is never gone, even with its particle dead, because
// the next trail call links new segments behind it.
bool SegmentGone(const partbeamseg_t* seg, float t) {
    if (seg->flags & BEAMSEG_CONTINUES) return false;
    return (seg->flags & BEAMSEG_DEAD) || !seg->particle || seg->particle->die < t;
}

void LastingBeams(parttype_t& t, partframe_t& f) {
    while (t.beams && SegmentGone(t.beams, f.t)) {
        partbeamseg_t* seg = t.beams;
        t.beams = seg->next;
        FreeSegment(seg);
    }
    for (partbeamseg_t* seg = t.beams; seg; seg = seg->next) {
        // These segments have no successor to be drawn to. A dead follower is removed unless a
        // trail state still holds it.
        if (seg->flags & (BEAMSEG_DEAD | BEAMSEG_CONTINUES | BEAMSEG_LAST)) {
            while (seg->next && (seg->next->flags & BEAMSEG_DEAD) && !(seg->next->flags & BEAMSEG_CONTINUES)) {
                partbeamseg_t* gone = seg->next;
                seg->next = gone->next;
                FreeSegment(gone);
            }
        } else {
            DirectionToNext(*seg);
            if (!(seg->flags & BEAMSEG_LAST)) PSys_DrawBeam(part_geometry, *seg, *t.drawstate, f.t);
        }
        // Relies on particles released earlier in this update still having their old `die`, which
        // holds because they reach the pool after the walk. The pointer must be cleared before
        // that, or the segment would follow whichever particle reuses the record.
        if (seg->particle && seg->particle->die < f.t) {
            seg->flags |= BEAMSEG_DEAD;
            seg->particle = nullptr;
        }
    }
}

void MoveParticle(parttype_t& t, partparticle_t& p, partframe_t& f) {
    // The position before the move is kept as the start of the trail emitted below.
    const vec3_t p0 = p.origin;
    if (t.flags & PTF_MOVES) {
        p.origin += p.velocity * f.dt;
        p.velocity[2] -= t.gravity * f.dt;
        // Friction scales each axis by itself: 4 at a frame time of 0.01 keeps 96% of the speed.
        if (t.flags & PTF_FRICTION)
            for (int k = 0; k < 3; ++k) p.velocity[k] *= 1 - f.dt * t.friction[k];
        if (t.flurry != 0 && f.flurry) {
            p.velocity[0] += PSys_Signed() * t.flurry;
            p.velocity[1] += PSys_Signed() * t.flurry;
        }
    }
    p.angle += f.dt * p.rotationspeed;
    ApplyRamp(t, p.alpha, p.rgb, &p.scale, p.die, f);
    if (t.emit < 0) return;
    if (t.emitinterval < 0) {
        // Passing the frame time as multiplier turns the emitted type's count into a rate: a count
        // of 100 at 0.02 seconds lays 2 particles.
        PSys_ParticleTrail(p0, p.origin, t.emit, f.dt, 0, 0, &p.emitstate.trail);
    } else if (f.t > p.emitstate.nextemit) {
        p.emitstate.nextemit = f.t + t.emitinterval + PSys_Uniform() * t.emitintervalrand;
        PSys_RunEffect(p.origin, &p.velocity, 1, t.emit, nullptr);
    }
}

void LastingParticles(parttype_t& t, partframe_t& f, geometry_t draw) {
    while (t.particles && t.particles->die < f.t) {
        partparticle_t* p = t.particles;
        t.particles = p->next;
        Release(f, p, t);
    }
    for (partparticle_t* p = t.particles; p; p = p->next) {
        // Removes dead followers before moving on, so the loop steps to a particle that was alive
        // when checked.
        while (p->next && p->next->die < f.t) {
            partparticle_t* gone = p->next;
            p->next = gone->next;
            Release(f, gone, t);
        }
        MoveParticle(t, *p, f);
        // A particle killed by its collision stays linked with die -1 and is released in the next
        // update.
        if (!Collide(t, *p, f)) continue;
        if (draw) draw(part_geometry, *p, *t.drawstate);
    }
    // Must come after the particle loop, since the beams are drawn between the moved positions.
    LastingBeams(t, f);
}

void UpdateType(parttype_t& t, partframe_t& f) {
    // Decals select a batch of their own, so they come before the batch for particles and beams is
    // chosen.
    if (t.decals) UpdateDecals(t, f);
    const int rendertype = t.drawstate->rendertype;
    const geometry_t draw = GeometryFor(rendertype);
    // Beams have no particle drawing function but still need a batch for their segments.
    if (draw || rendertype == PRT_BEAM)
        PSys_UseBatch(part_geometry, t.drawstate->tex, t.drawstate->blendmode, rendertype == PRT_SPARK);
    // A die of 0 marks a type whose particles live for one update.
    if (t.die == 0) {
        OneFrameParticles(t, f, draw);
        OneFrameBeams(t, f);
    } else {
        LastingParticles(t, f, draw);
    }
}

}  // namespace

void PSys_RefreshTypes() {
    if (!part_typeschanged) return;
    // This lookup may load a set and add types, so it comes before the loop that assigns draw
    // states.
    part_defaulteffect = PSys_FindType("PE_DEFAULT");
    for (int i = 0; i < part_numtypes; ++i) {
        parttype_t& t = PSys_Type(i);
        t.drawstate = &t.ownstate;
        // Types with equal states end up sharing one pointer, that of the earliest: if types 0, 1
        // and 2 are equal, type 2 finds type 1, whose drawstate already points at type 0.
        for (int j = i - 1; j >= 0; --j) {
            parttype_t& earlier = PSys_Type(j);
            if (earlier.ownstate == t.ownstate) {
                t.drawstate = earlier.drawstate;
                break;
            }
        }
    }
    // Cleared before the lookups below, so that types they create raise it again and the next
    // update refreshes once more.
    part_typeschanged = 0;
    for (effectprecacheentry_t& slot : cl.effectprecache)
        slot.index = slot.name && slot.name[0] ? PSys_FindType(slot.name) : -1;
    for (int i = 0; i < mod_numknown; ++i) PSys_ApplyModelEffects(&mod_table[i]);
    PSys_BindSurfaceEffects();
}

void PSys_UpdateParticles(double dt) {
    partframe_t f = {};
    f.t = part_time;
    f.dt = static_cast<float>(dt);
    f.traces = FloatToInt<int>(r_particle_tracelimit.value);
    PSys_RefreshTypes();
    // One update is one scene's geometry, whatever the caller did before.
    PSys_BeginGeometry(part_geometry);
    part_geometry.vieworg = r_camera.vieworg;
    part_geometry.forward = r_camera.forward;
    part_geometry.up15 = r_camera.up * 1.5f;
    part_geometry.right15 = r_camera.right * 1.5f;
    flurrytimer -= f.dt;
    // The next gust comes after 0.1 seconds plus a random part of 0.3.
    if (flurrytimer < 0) {
        f.flurry = true;
        flurrytimer = 0.1f + PSys_Uniform() * 0.3f;
    }
    // Must precede the walk, which is what actually releases the records expired here.
    Reclaim();
    for (parttype_t** link = &part_runningtypes; *link;) {
        parttype_t& t = **link;
        UpdateType(t, f);
        // Spawns during the update may have linked types in front of this one.
        while (*link != &t) link = &(*link)->next_running;
        // Once the type is unlinked, the same link already holds the next type and must not be
        // advanced.
        if (!t.particles && !t.decals && !t.beams) {
            *link = t.next_running;
            t.next_running = nullptr;
            t.runstate &= ~PTS_RUNNING;
        } else {
            link = &t.next_running;
        }
    }
    while (partparticle_t* p = f.freed) {
        f.freed = p->next;
        p->next = part_pools.freeparticles;
        part_pools.freeparticles = p;
    }
    part_time += f.dt;
}

void PSys_DrawParticles(double dt) {
    // The update fills the batches, so it has to finish before they are drawn.
    PSys_UpdateParticles(dt);
    PSys_DrawBatches();
}
