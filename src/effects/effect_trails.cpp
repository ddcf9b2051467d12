/*
 * Spreads a type's particles along the segment from a start to an end point. PSys_ParticleTrail
 * filters the index and bounds recursion, then PSys_RunTrail runs the associated type, works out
 * directions and spacing, and has Lay give birth to the particles. A trail state, reached through
 * the caller's slot, carries the distance covered and the last beam segment from one call to the
 * next, so that short segments drawn frame by frame join up. For types with a spawntime the same
 * progress field holds a time instead.
 */
#include "effects/effect_trails.h"

#include <cmath>
#include <numbers>

#include "effects/effect_pools.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_types.h"
#include "scene/client_state.h"
#include "scene/entities.h"

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Trails run their assoc chain by recursion; a chain that loops back through inwater links stops here.
int trail_depth;

// `dir` is the unit direction of the trail. `a` and `b` are perpendicular to it and stay zero
// outside the circle and spiral modes. `anglestep` is in radians per unit of distance.
struct trailframe_t {
    vec3_t dir, a, b;
    float anglestep, phase;
};

trailframe_t Frame(const parttype_t& t, const vec3_t& start, const vec3_t& end, float& len) {
    trailframe_t f = {};
    f.dir = end - start;
    len = VectorNormalizeInPlace(f.dir);
    if (t.spawnmode == PSM_CIRCLE || t.spawnmode == PSM_SPIRAL) {
        // The horizontal perpendicular (y, -x, 0) vanishes on a vertical trail, so that case takes
        // a fixed axis. A trail along (1, 0, 0) gives a = (0, -1, 0) and b = (0, 0, 1).
        if (f.dir[0] != 0 || f.dir[1] != 0) {
            f.a = {{f.dir[1], -f.dir[0], 0}};
            VectorNormalizeInPlace(f.a);
        } else if (f.dir[2] != 0) {
            f.a = {{0, -1, 0}};
        }
        f.b = CrossProduct(f.a, f.dir);
    }
    // One turn takes 256 units unless a spiral's spawnparam1 gives another length: 64 there means
    // a turn every 64 units. spawnparam2 is a starting angle in degrees.
    f.anglestep = kTwoPi / 256;
    if (t.spawnmode == PSM_SPIRAL) {
        if (t.spawnparam1 != 0) f.anglestep = kTwoPi / t.spawnparam1;
        f.phase = t.spawnparam2 * std::numbers::pi_v<float> / 180;
    }
    return f;
}

// The tracer position k of a distance along the trail.
float TracerPosition(const parttype_t& t, float d) {
    float k = d * t.count;
    if (t.spawnparam1 != 0) k /= t.spawnparam1;
    return k;
}

// Converting a float that is not finite or does not fit an int is undefined behaviour, so such
// positions count as 0.
int TracerInt(float k) {
    return std::isfinite(k) && std::fabs(k) < 2e9f ? static_cast<int>(k) : 0;
}

vec3_t ThreeSigned() {
    const float x = PSys_Signed(), y = PSys_Signed(), z = PSys_Signed();
    return {{x, y, z}};
}

// Overwrites the origin and velocity the particle was born with. A positive veladd sends it back
// towards the trail's start, hence the minus sign.
void Place(const parttype_t& t, const trailframe_t& f, float d, const vec3_t& at, partparticle_t& p) {
    p.origin = at;
    p.velocity = f.dir * -t.veladd;
    switch (t.spawnmode) {
        case PSM_CIRCLE:
        case PSM_SPIRAL: {
            const float a = d * f.anglestep + (t.spawnmode == PSM_SPIRAL ? f.phase : 0);
            const int k = PSys_AngleIndex(a);
            const vec3_t ring = f.a * part_cos[k] + f.b * part_sin[k];
            p.origin += ring * t.spawnorg;
            p.velocity += ring * t.spawnvel;
            break;
        }
        case PSM_TRACER: {
            const int k = TracerInt(TracerPosition(t, d));
            // Odd and even positions go to opposite sides. The side vector has the length of the
            // direction's horizontal part, so a vertical trail gets no sideways offset.
            const vec3_t side = (k & 1) ? vec3_t{{f.dir[1], -f.dir[0], 0}} : vec3_t{{-f.dir[1], f.dir[0], 0}};
            p.origin += side * t.spawnorg;
            p.velocity += side * t.spawnvel;
            break;
        }
        default: {
            vec3_t r = ThreeSigned();
            if (t.spawnmode == PSM_BALL) {
                VectorNormalizeInPlace(r);
                r *= PSys_Uniform();
            } else if (t.spawnmode == PSM_DISTBALL) {
                const float inner = PSys_Signed();
                const float k = t.spawnparam2 - PSys_Signed() * (1 - inner * t.spawnparam1);
                VectorNormalizeInPlace(r);
                r *= k;
            }
            p.origin += vec3_t{{t.spawnorg * r[0], t.spawnorg * r[1], t.spawnorgvert * r[2]}};
            p.velocity += vec3_t{{t.spawnvel * r[0], t.spawnvel * r[1], t.spawnvelvert * r[2]}};
            break;
        }
    }
    p.origin += f.dir * t.orgadd;
}

// The spacing between particles; false when the trail places nothing.
bool Spacing(parttype_t& t, float len, float multiplier, float& P) {
    const float density = r_part_density.value;
    // With step 8 and density 2 the spacing is 4. A countextra of 5 over 100 units then makes 25 +
    // 5 = 30 particles, spaced 100 / 30. At density 0 just the extra ones remain.
    if (t.step != 0) {
        P = density != 0 ? t.step / density : 0;
        if (t.countextra != 0) {
            const float c = P > 0 ? t.countextra + len / P : t.countextra;
            P = c != 0 ? len / c : 0;
        }
    } else {
        // The fraction that was not laid waits in countcarry: at 0.4 particles per call, the first
        // two calls lay nothing and the third reaches 1.2, lays one and keeps 0.2. A value that is
        // not finite leaves before it can spoil the carry.
        const float x = density * t.count * multiplier + t.countextra + t.countcarry;
        if (!std::isfinite(x)) return false;
        const float c = std::trunc(x);
        t.countcarry = x - c;
        if (c <= 0) return false;
        P = len / c;
    }
    // Shrinks the spacing until a whole number of steps fits: 100 units at spacing 30 become 4
    // steps of 25.
    if (t.flags & PTF_AVERAGEOUT) P = P * (len / P) / std::ceil(len / P);
    // A spacing of 0 would empty the pool on one point, and NaN would stay in the state.
    return std::isfinite(P) && P > 0;
}

void SpliceBeams(parttype_t& t, parttrailstate_t* state, partbeamseg_t* first, partbeamseg_t* last) {
    if (!first) return;
    if (state) {
        if (state->lastbeam) {
            // The old successor must be saved in the new end before lastbeam is relinked. Clearing
            // BEAMSEG_CONTINUES lets the old end be drawn into the new piece.
            last->next = state->lastbeam->next;
            state->lastbeam->next = first;
            state->lastbeam->flags &= ~BEAMSEG_CONTINUES;
        } else {
            last->next = t.beams;
            t.beams = first;
        }
        // BEAMSEG_CONTINUES keeps the beam update from freeing a segment that the state still
        // points at. When a pool has run dry the strip is closed instead, and the next call starts
        // a new one.
        last->flags |= BEAMSEG_CONTINUES;
        state->lastbeam = last;
        if (!part_pools.freeparticles || !part_pools.freebeamsegs) {
            last->flags &= ~BEAMSEG_CONTINUES;
            last->flags |= BEAMSEG_LAST;
            state->lastbeam = nullptr;
        }
    } else {
        last->flags |= BEAMSEG_LAST;
        last->next = t.beams;
        t.beams = first;
    }
}

void MarkRunningAtHead(parttype_t& t) {
    if (t.runstate & PTS_RUNNING) return;
    t.next_running = part_runningtypes;
    part_runningtypes = &t;
    t.runstate |= PTS_RUNNING;
}

void Lay(parttype_t& t, const vec3_t& start, float len, float P, const trailframe_t& f, parttrailstate_t* state) {
    float d = 0;
    // `progress` and `carry` are running totals over the calls. With spacing 10 and two calls of
    // 25 units, the first lays 3 particles and reaches 30; the second starts at 30 of 50 and lays
    // 2.
    if (state) {
        d = state->progress;
        len += state->carry;
        state->carry = len;
    }
    // Distances are compared after the step is added, so the first particle stands at d + P, below
    // d + 1.5 P, and stays on the line.
    const float windowstart = (t.flags & PTF_NOSPREADFIRST) ? d + 1.5f * P : d;
    const float windowend = (t.flags & PTF_NOSPREADLAST) ? len : len + P;
    const bool beam = t.ownstate.rendertype == PRT_BEAM;
    partbeamseg_t *first = nullptr, *last = nullptr;
    vec3_t at = start;
    bool ranout = false;
    // The number of steps is fixed here; spacing widened by countrand does not lower it.
    for (float Q = d < len ? (len - d) / P : 0; Q > 0; Q -= 1) {
        d += P;
        if (!part_pools.freeparticles || (beam && !part_pools.freebeamsegs)) {
            ranout = true;
            break;
        }
        const int k = TracerInt(TracerPosition(t, d));
        const int shift = (t.flags & PTF_CITRACER) && t.colorindex >= 0 && (k & 4) ? 8 : 0;
        float age;
        partparticle_t* p = PSys_BeginBirth(t, &age, shift);
        // Whole units of s1 select rows of the atlas: s1 = 2.25 becomes 0.25, two atlassteps
        // further down in t.
        if (p->s1 >= 1) {
            const float wrap = std::floor(p->s1);
            p->s1 -= wrap;
            p->s2 -= wrap;
            p->t1 += wrap * t.atlasstep;
            p->t2 += wrap * t.atlasstep;
        }
        if (d >= windowstart && d <= windowend) {
            Place(t, f, d, at, *p);
        } else {
            p->origin = at;
            p->velocity = f.dir * -t.veladd;
        }
        PSys_EndBirth(t, *p, age);
        if (beam) {
            // The free list must advance before the segment is cleared, since clearing wipes its
            // `next`.
            partbeamseg_t* seg = part_pools.freebeamsegs;
            part_pools.freebeamsegs = seg->next;
            *seg = {};
            seg->particle = p;
            seg->texcoord = d;
            seg->direction = f.dir;
            if (last)
                last->next = seg;
            else
                first = seg;
            last = seg;
        }
        at += f.dir * P;
        if (t.countrand != 0) {
            const float e = PSys_Uniform() / t.countrand;
            P += e;
            at += f.dir * e;
        }
    }
    // After running out of records the missed distance counts as covered, so later calls do not
    // try to catch up.
    if (state) state->progress = ranout ? len : d;
    SpliceBeams(t, state, first, last);
    if (t.particles || t.decals) MarkRunningAtHead(t);
}

}  // namespace

int PSys_ParticleTrail(const vec3_t& start, const vec3_t& end, int index, float multiplier, int key, int unused,
                       parttrailstate_t** slot) {
    (void)unused;
    // An undefined index returns 1, while one that becomes undefined through the liquid switch
    // returns 0 and draws nothing.
    if (r_bruparticles.value == 0 || !PSys_IsDefined(index)) return 1;
    index = PSys_LiquidSwitch(index, start);
    if (!PSys_IsDefined(index)) return 0;
    if (trail_depth > part_numtypes) return 0;
    ++trail_depth;
    PSys_RunTrail(start, end, index, multiplier, slot, key);
    --trail_depth;
    return 0;
}

void PSys_RunTrail(const vec3_t& start, const vec3_t& end, int index, float multiplier, parttrailstate_t** slot,
                   int key) {
    parttype_t& t = PSys_Type(index);
    if (t.flags & PTF_NOSTATE) slot = nullptr;
    parttrailstate_t* state = slot ? PSys_TakeTrailState(slot) : nullptr;
    // Side effects and the associated trail come before the contents, time and chance tests, so
    // they happen even when this type lays nothing.
    PSys_EffectSideEffects(t, start, key);
    if (t.assoc >= 0) PSys_ParticleTrail(start, end, t.assoc, multiplier, key, 0, state ? &state->assoc : nullptr);
    if (!PSys_ContentsAllow(t, start)) return;
    // Here progress is the earliest time of the next spawn. The state is then dropped so that Lay
    // does not read that time as a distance. The time is set before the chance test, so a failed
    // chance also uses up the interval.
    if (t.spawntime != 0 && state) {
        if (state->progress > part_time) return;
        state->progress = part_time + t.spawntime;
        state = nullptr;
    }
    if (PSys_Uniform() > t.spawnchance) return;
    // Beam segments of one-frame types are marked dead after one update, so no state may keep a
    // pointer to them.
    if (t.die == 0) state = nullptr;
    float len;
    const trailframe_t frame = Frame(t, start, end, len);
    float P;
    if (!Spacing(t, len, multiplier, P)) return;
    // The extra step puts a particle on the end point too: 100 units at spacing 25 give five, at
    // 0, 25, 50, 75 and 100.
    if (t.flags & PTF_AVERAGEOUT) len += P;
    Lay(t, start, len, P, frame, state);
}

void CL_ClearTrailStates() {
    for (int i = 0; cl.entities && i < cl.maxedicts; ++i) {
        PSys_ReleaseTrailState(&cl.entities[i].trailslot);
        PSys_ReleaseTrailState(&cl.entities[i].emitslot);
    }
    for (int i = 0; cl.staticentities && i < cl.numstatics; ++i) {
        if (!cl.staticentities[i]) continue;
        PSys_ReleaseTrailState(&cl.staticentities[i]->trailslot);
        PSys_ReleaseTrailState(&cl.staticentities[i]->emitslot);
    }
    for (clientbeam_t& beam : cl_beams) PSys_ReleaseTrailState(&beam.trailslot);
}
