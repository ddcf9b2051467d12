/*
 * Runs a scripted effect at a point by walking a chain of types and giving birth to their
 * particles. PSys_RunEffect settles the first type and the optional trail state, then RunType
 * handles one link: light and sound first, then a decal or a counted loop of births. In that loop
 * ModePlacement supplies an offset and direction, and SpawnParticle places the particle between
 * PSys_BeginBirth and PSys_EndBirth, in that order. Particles and beam segments move from the free
 * lists in part_pools to lists owned by the type, which PSys_MarkRunning links into the running
 * list.
 */
#include "effects/effect_spawn.h"

#include <array>
#include <cmath>
#include <numbers>

#include "audio/sound.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "core/random.h"
#include "effects/decals.h"
#include "effects/effect_pools.h"
#include "effects/effect_sets.h"
#include "effects/effect_types.h"
#include "models/model.h"
#include "models/vertex_normals.h"
#include "render/textures.h"
#include "scene/client_state.h"
#include "scene/dynamic_lights.h"
#include "server/hull_trace.h"

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr int kSyncPoints = 162;

// Where a mode's grid or field stands during one type of one run.
struct spawncursor_t {
    int64_t gx, gy, gz, g;  // wide enough for any configured grid to step through a whole pool
    float shrink;
    float stepangle;
    int field;
    float phase;
};

// Filled by the first sync-field run; a zero in the very first entry is what marks the table as
// not yet drawn.
std::array<std::array<float, 2>, kSyncPoints> syncvelocities;

int Rand() {
    return COM_Rand();
}

// Counts and grid steps come from configuration: anything that is not a finite int is none.
int Truncated(float v) {
    return FloatToInt<int>(v);
}

void SetUpCursor(const parttype_t& t, float n, spawncursor_t& c) {
    c = {};
    if (t.spawnmode == PSM_TELEBOX || t.spawnmode == PSM_LAVASPLASH) {
        const int fallback = t.spawnmode == PSM_TELEBOX ? 4 : 8;
        c.g = t.spawnparam2 != 0 ? Truncated(t.spawnparam2) : fallback;
        // The cell size is a modulus divisor in ModePlacement and the grid's step, so it must stay
        // above zero.
        if (c.g <= 0) c.g = fallback;
        c.gx = c.gy = Truncated(-t.spawnorg);
        c.gz = Truncated(-t.spawnorgvert);
        c.shrink = t.spawnparam1 != 0 ? t.spawnparam1 : 0.55752f;
    } else if (t.spawnmode == PSM_UNIFORMCIRCLE) {
        // A beam needs one more point than it has gaps to close the circle: 9 beam points and 8
        // loose particles both step by an eighth of a turn. Below one gap the step is 0, which
        // avoids dividing by zero.
        const float m = t.ownstate.rendertype == PRT_BEAM ? n - 1 : n;
        c.stepangle = m < 1 ? 0 : kTwoPi / m;
        if (t.spawnparam1 != 0) c.stepangle *= t.spawnparam1;
    } else if (t.spawnmode == PSM_SYNCFIELD && syncvelocities[0][0] == 0) {
        for (auto& pair : syncvelocities) {
            pair[0] = static_cast<float>(Rand() & 255) * 0.01f;
            pair[1] = static_cast<float>(Rand() & 255) * 0.01f;
        }
    }
}

vec3_t CircleDirection(const parttype_t& t) {
    vec3_t d = {{PSys_Uniform() - 0.5f, PSys_Uniform() - 0.5f, t.spawnorgvert != 0 ? PSys_Uniform() - 0.5f : 0}};
    VectorNormalizeInPlace(d);
    return d;
}

// The offset and direction of particle i in the effect frame.
void ModePlacement(const parttype_t& t, int i, spawncursor_t& c, vec3_t& o, vec3_t& d) {
    switch (t.spawnmode) {
        case PSM_CIRCLE:
        case PSM_BALL:
        case PSM_SPIRAL:
        case PSM_TRACER:
            d = CircleDirection(t);
            // PSM_CIRCLE stays on the rim; the other three modes are pulled inward by a random
            // factor.
            if (t.spawnmode != PSM_CIRCLE) d *= PSys_Uniform();
            o = {{t.spawnorg * d[0], t.spawnorg * d[1], t.spawnorgvert * d[2]}};
            break;
        case PSM_TELEBOX: {
            d = {{static_cast<float>(c.gy), static_cast<float>(c.gx), static_cast<float>(c.gz + 4)}};
            VectorNormalizeInPlace(d);
            d *= 1 - PSys_Uniform() * c.shrink;
            o = {{static_cast<float>(c.gx + Rand() % c.g), static_cast<float>(c.gy + Rand() % c.g),
                  static_cast<float>(c.gz + Rand() % c.g)}};
            // x advances fastest, then y, then z, and each wraps to its negative extent, so a
            // count larger than the grid goes round again. With spawnorg 16 and a cell of 4, x
            // runs from -16 to 12, which is 8 columns.
            c.gx += c.g;
            if (c.gx >= t.spawnorg) {
                c.gx = Truncated(-t.spawnorg);
                c.gy += c.g;
                if (c.gy >= t.spawnorg) {
                    c.gy = Truncated(-t.spawnorg);
                    c.gz += c.g;
                    if (c.gz >= t.spawnorgvert) c.gz = Truncated(-t.spawnorgvert);
                }
            }
            break;
        }
        case PSM_LAVASPLASH: {
            const float a = static_cast<float>(c.gy + Rand() % c.g), b = static_cast<float>(c.gx + Rand() % c.g);
            o = {{a, b, PSys_Uniform() * t.spawnorgvert}};
            // Offset and direction share a and b, so particles lean outward while the fixed 256
            // keeps them steep: a = 64, b = 0 normalises to about (0.24, 0, 0.97).
            d = {{a, b, 256}};
            VectorNormalizeInPlace(d);
            d *= 1 - PSys_Uniform() * c.shrink;
            c.gx += c.g;
            if (c.gx >= t.spawnorg) {
                c.gx = Truncated(-t.spawnorg);
                c.gy += c.g;
                if (c.gy >= t.spawnorg) c.gy = Truncated(-t.spawnorg);
            }
            break;
        }
        case PSM_UNIFORMCIRCLE: {
            const int k = PSys_AngleIndex(static_cast<float>(i) * c.stepangle);
            o = {{t.spawnorg * part_cos[k], t.spawnorg * part_sin[k], 0}};
            d = {{part_cos[k], part_sin[k], 0}};
            break;
        }
        case PSM_SYNCFIELD: {
            // Placement follows the client clock, so later runs find the points moved along their
            // paths. Each particle takes the next vertex normal, and after the last one the phase
            // shifts so that a second pass does not land on the first.
            const float time = static_cast<float>(cl.time);
            const float a = syncvelocities[c.field][1] * time + c.phase;
            const float b = syncvelocities[c.field][0] * time + c.phase;
            const vec3_t forward = {{std::cos(a) * std::cos(b), std::cos(a) * std::sin(b), -std::sin(a)}};
            const float e = std::sin(static_cast<float>(c.field) + time + c.phase) * t.spawnparam2;
            const auto& normal = Mod_VertexNormals()[static_cast<size_t>(c.field)];
            o = vec3_t{{normal[0] * (e + t.spawnorg), normal[1] * (e + t.spawnorg), normal[2] * (e + t.spawnorgvert)}} +
                forward * t.spawnparam1;
            d = forward;
            VectorNormalizeInPlace(d);
            if (++c.field == kSyncPoints) {
                c.field = 0;
                c.phase += 0.1762891f;
            }
            break;
        }
        case PSM_DISTBALL: {
            const float inner = PSys_Signed();
            const float k = t.spawnparam2 - PSys_Signed() * (1 - inner * t.spawnparam1);
            d = CircleDirection(t) * k;
            o = {{t.spawnorg * d[0], t.spawnorg * d[1], t.spawnorgvert * d[2]}};
            break;
        }
        default: {  // PSM_BOX
            // This direction is not normalised, so particles born farther from the centre also
            // start faster.
            const float x = PSys_Signed(), y = PSys_Signed(), z = PSys_Signed();
            o = {{t.spawnorg * x, t.spawnorg * y, t.spawnorgvert * z}};
            d = {{x, y, z}};
            break;
        }
    }
}

// The axes that offsets and velocities are expressed in: c runs along the effect's direction, a
// and b across it.
struct effectframe_t {
    vec3_t a, b, c;
};

// The free list must not be empty, because the new particle is written to without a null test;
// RunType checks this before each call.
void SpawnParticle(parttype_t& t, const vec3_t& origin, const effectframe_t& f, float dirlength, int i,
                   spawncursor_t& cursor, partparticle_t** out) {
    float age;
    partparticle_t* p = PSys_BeginBirth(t, &age);
    *out = p;
    vec3_t o, d;
    ModePlacement(t, i, cursor, o, d);
    const float oa = PSys_Uniform() * t.orgaddrand + t.orgadd;
    float va = PSys_Uniform() * t.veladdrand + t.veladd;
    // A non-zero direction also scales the added speed by its length: 100 along a direction of
    // length 0.5 gives 50.
    if (dirlength > 0) va *= dirlength;
    p->velocity = f.a * (d[0] * t.spawnvel) + f.b * (d[1] * t.spawnvel) + f.c * (d[2] * t.spawnvelvert + va);
    p->origin = origin + f.a * o[0] + f.b * o[1] + f.c * (o[2] + oa);
    PSys_EndBirth(t, *p, age);
}

// Beam segments of one run, chained in spawn order; false when the pool ran out before this particle.
partbeamseg_t* TakeSegment(partparticle_t* p, float texcoord) {
    partbeamseg_t* seg = part_pools.freebeamsegs;
    // The link has to be read before the segment is cleared on the next line, or the rest of the
    // free list would be lost.
    part_pools.freebeamsegs = seg->next;
    *seg = {};
    seg->particle = p;
    seg->texcoord = texcoord;
    return seg;
}

// One type of the chain; false when the whole effect ends here.
bool RunType(parttype_t& t, const vec3_t& origin, const vec3_t* direction, float countarg, parttrailstate_t* state,
             effectframe_t& frame) {
    float dirlength = 0;
    // Without a usable direction the frame from PSys_RunEffect stays in force, with its c axis
    // pointing down.
    if (direction && !(*direction == vec3_origin)) {
        dirlength = VectorLength(*direction);
        frame.c = *direction;
        VectorNormalizeInPlace(frame.c);
        frame.a = VectorMakePerpendicular(frame.c);
        VectorNormalizeInPlace(frame.a);
        frame.b = CrossProduct(frame.c, frame.a);
        VectorNormalizeInPlace(frame.b);
    }
    // This comes before the count, timer and chance tests, so a run that spawns no particles can
    // still give light and sound.
    PSys_EffectSideEffects(t, origin, 0);
    if (t.ownstate.rendertype == PRT_DECAL) return PSys_PlaceDecal(t, origin, direction);

    float n = (PSys_Uniform() * t.countrand + t.count) * (r_part_density.value * countarg) + t.countextra;
    if (t.flags & PTF_PERFRAME) n = host_frametime != 0 ? static_cast<float>(n / host_frametime) : 0;
    if (state) n += state->carry;
    // A count that is not finite spawns nothing and is not carried.
    if (!std::isfinite(n)) n = 0;

    spawncursor_t cursor;
    SetUpCursor(t, n, cursor);
    if (t.spawntime != 0 && state) {
        // Too early for the next spawn: returning false ends the whole chain, not just this type.
        // The chance test below does the same.
        if (state->progress > part_time) return false;
        state->progress = part_time + t.spawntime;
    }
    if (PSys_Uniform() > t.spawnchance) return false;
    // Keeps a zero-life, single-particle type present on each run that gets this far. At half
    // density with a trail state, the count would otherwise go 0.5, 0, 0.5 as the carry is paid
    // back, leaving every second run empty.
    if (t.die == 0 && t.countrand == 0 && t.count == 1 && n < 1) n = 1;

    const bool beam = t.ownstate.rendertype == PRT_BEAM;
    partbeamseg_t *first = nullptr, *last = nullptr;
    partparticle_t* p = nullptr;
    int spawned = 0;
    for (int i = 0; n > static_cast<float>(i); ++i) {
        // Both pools are tested before anything is taken, so a beam particle is not born without
        // its segment.
        if (!part_pools.freeparticles || (beam && !part_pools.freebeamsegs)) break;
        SpawnParticle(t, origin, frame, dirlength, i, cursor, &p);
        ++spawned;
        if (!beam) continue;
        partbeamseg_t* seg = TakeSegment(p, static_cast<float>(i));
        if (last)
            last->next = seg;
        else
            first = seg;
        last = seg;
    }
    if (first) {
        if (t.spawnmode == PSM_UNIFORMCIRCLE) {
            const int k = PSys_AngleIndex(static_cast<float>(spawned - 2) * cursor.stepangle);
            first->direction = p->origin - vec3_t{{part_cos[k], part_sin[k], 0}};
            VectorNormalizeInPlace(first->direction);
        }
        // The flag marks where this run's beam ends, since its chain is then put in front of the
        // type's older segments.
        last->flags |= BEAMSEG_LAST;
        last->next = t.beams;
        t.beams = first;
    }
    // The loop rounds a fraction up and the carry repays it. A count of 2.5 spawns 3 and carries
    // -0.5, so the next run has 2.0 and spawns 2, making 5 over two runs.
    if (state) state->carry = n - static_cast<float>(spawned);
    if (t.particles || t.decals) PSys_MarkRunning(t);
    return true;
}

// Holds one draw for a twentieth of a second of real time, so the flicker rate does not depend on
// how often effects run.
float FlickerRandom() {
    static int lastslot = -1;
    static int value = 0;
    const int slot = FloatToInt<int>(realtime * 20);
    if (slot != lastslot) {
        lastslot = slot;
        value = Rand();
    }
    return static_cast<float>(value);
}

}  // namespace

float PSys_Uniform() {
    return static_cast<float>(COM_Rand()) / 32767.0f;
}
float PSys_Signed() {
    return 2.0f * static_cast<float>(COM_Rand()) / 32767.0f - 1;
}

uint32_t PSys_ContentsBits(const vec3_t& point) {
    const model_t* world = cl.worldmodel;
    if (!world) return 0;
    const int contents = SV_HullPointContents(&world->cliphulls[0], world->cliphulls[0].firstclipnode, point);
    switch (contents) {
        case CONTENT_EMPTY: return 0;
        case CONTENT_SOLID: return 1;
        case CONTENT_WATER: return 2;
        case CONTENT_SLIME: return 4;
        case CONTENT_LAVA: return 8;
        case CONTENT_SKY: return 16;
        // Contents values not listed above count as water.
        default: return 2;
    }
}

int PSys_LiquidSwitch(int index, const vec3_t& point) {
    const parttype_t& t = PSys_Type(index);
    if (r_part_contentswitch.value == 0 || t.inwater < 0 || !cl.worldmodel) return index;
    // The mask 30 is 2 + 4 + 8 + 16, that is water, slime, lava and sky but not solid. The linked
    // type may be undefined, so the caller has to test the result.
    return (PSys_ContentsBits(point) & 30) ? t.inwater : index;
}

namespace {

// The underwater tests with the contents bits already read (-1: not yet).
bool ContentsAllow(const parttype_t& t, const vec3_t& point, int64_t& bits) {
    if (r_part_contentswitch.value == 0 || !(t.flags & (PTF_UNDERWATER | PTF_NOTUNDERWATER)) || !cl.worldmodel)
        return true;
    if (bits < 0) bits = PSys_ContentsBits(point);
    // With a mask of 6 (water and slime), a point in lava gives 8 & 6 = 0: an underwater type is
    // refused there and a not-underwater type is allowed.
    const uint32_t inside = static_cast<uint32_t>(bits) & t.contentsmask;
    if ((t.flags & PTF_NOTUNDERWATER) && inside) return false;
    if ((t.flags & PTF_UNDERWATER) && !inside) return false;
    return true;
}

}  // namespace

bool PSys_ContentsAllow(const parttype_t& t, const vec3_t& point) {
    int64_t bits = -1;
    return ContentsAllow(t, point, bits);
}

void PSys_PaletteColour(int64_t index, vec3_t& rgb, float& alpha) {
    // Index 300, for example, uses entry 44 at half the alpha passed in.
    if (index > 255) alpha *= 0.5f;
    const uint32_t rgba = texmgr_palettes.standard[static_cast<size_t>(index & 255)];
    rgb = {{static_cast<float>(rgba & 255) / 255, static_cast<float>((rgba >> 8) & 255) / 255,
            static_cast<float>((rgba >> 16) & 255) / 255}};
}

partparticle_t* PSys_BeginBirth(parttype_t& t, float* age, int colourshift) {
    partparticle_t* p = part_pools.freeparticles;
    if (!p) return nullptr;
    part_pools.freeparticles = p->next;
    p->next = t.particles;
    t.particles = p;

    // The random age makes the particle start as if it had already lived that long. With an age of
    // 0.5, an alpha of 1 and an alphadelta of -0.5, it begins at 0.75, and PSys_EndBirth takes the
    // same 0.5 off its life.
    const float a = PSys_Uniform() * t.dierand;
    *age = a;
    p->scale = PSys_Uniform() * t.scalerand + t.scale;
    p->alpha = t.alpha + (t.die != 0 ? t.alphadelta * a : 0) + PSys_Uniform() * t.alpharand;
    // The sign of emitinterval decides which member of emitstate is in use: a trail pointer that
    // starts null, or the time of the first emission, brought forward by the age.
    if (t.emitinterval < 0)
        p->emitstate.trail = nullptr;
    else
        p->emitstate.nextemit = part_time + t.emitstart - a;
    p->rotationspeed = PSys_Uniform() * t.rotationspeedrand + t.rotationspeed;
    p->angle = PSys_Uniform() * t.rotationstartrand + t.rotationstart;
    p->s1 = t.s1;
    p->t1 = t.t1;
    p->s2 = t.s2;
    p->t2 = t.t2;
    if (t.atlasframes > 1) {
        // Frames lie side by side, so only the s coordinates move: with 4 frames and a step of
        // 0.25, a draw of 6 picks frame 2 and shifts by 0.5.
        const float shift = static_cast<float>(COM_Rand() % t.atlasframes) * t.atlasstep;
        p->s1 += shift;
        p->s2 += shift;
    }
    if (t.colorindex < 0) {
        p->rgb = t.rgb;
    } else {
        const int64_t index =
            static_cast<int64_t>(t.colorindex) + (t.colorrand > 0 ? COM_Rand() % t.colorrand : 0) + colourshift;
        // This may halve the alpha, so the alpha must already be set.
        PSys_PaletteColour(index, p->rgb, p->alpha);
    }
    // One draw shared by the three channels. An rgbrandsync of 1 uses it alone, so the channels
    // vary together; 0 gives a channel its own draw.
    const float w = PSys_Uniform();
    for (int k = 0; k < 3; ++k) {
        const float c = (1 - t.rgbrandsync[k]) * PSys_Uniform() + t.rgbrandsync[k] * w;
        p->rgb[k] += t.rgbdelta[k] * a + t.rgbrand[k] * c;
    }
    p->velocity = vec3_origin;
    return p;
}

void PSys_EndBirth(const parttype_t& t, partparticle_t& p, float age) {
    if (t.flags & PTF_WRANDSPREAD) {
        float x, y, z;
        // Redraws until the point falls inside the unit sphere, so the spread has no cube corners;
        // the per-axis ranges then stretch it into an ellipsoid.
        do {
            x = static_cast<float>(COM_Rand() % 32767) / 16383.5f - 1;
            y = static_cast<float>(COM_Rand() % 32767) / 16383.5f - 1;
            z = static_cast<float>(COM_Rand() % 32767) / 16383.5f - 1;
        } while (x * x + y * y + z * z > 1);
        p.origin += vec3_t{{x * t.orgwrand[0], y * t.orgwrand[1], z * t.orgwrand[2]}};
        p.velocity += vec3_t{{x * t.velwrand[0], y * t.velwrand[1], z * t.velwrand[2]}};
        // velbias applies only to types with this flag, while orgbias below is added for all
        // types.
        p.velocity += t.velbias;
    }
    p.origin += t.orgbias;
    // Copied after the last shift of the origin, so the particle starts with no apparent movement.
    p.oldorigin = p.origin;
    p.die = part_time + t.die - age;
}

// The head stays in place: marking C in a list A, B gives A, C, B. The flag stops a type being
// linked twice, which would corrupt the list.
void PSys_MarkRunning(parttype_t& t) {
    if (t.runstate & PTS_RUNNING) return;
    if (part_runningtypes) {
        t.next_running = part_runningtypes->next_running;
        part_runningtypes->next_running = &t;
    } else {
        t.next_running = nullptr;
        part_runningtypes = &t;
    }
    t.runstate |= PTS_RUNNING;
}

void PSys_EffectSideEffects(const parttype_t& t, const vec3_t& origin, int key) {
    if (t.lightradius != 0 || t.lightradiusrand != 0) {
        dynamiclight_t* light = CL_AllocDynamicLight(key);
        const float flicker =
            r_lightflicker.value == 0
                ? 0.5f
                : static_cast<float>((static_cast<int64_t>(key) * 2000 + static_cast<int64_t>(FlickerRandom())) &
                                     65535) /
                      65535;
        light->origin = origin;
        light->radius = t.lightradius + t.lightradiusrand * flicker;
        light->dietime = static_cast<float>(cl.time) + t.lighttime;
        light->shrinkrate = t.lightradiusfade;
        light->lightfloor = 0;
        light->colour = t.lightrgb;
    }
    if (t.sounds.empty()) return;
    float sum = 0;
    for (const partsound_t& s : t.sounds) sum += s.weight;
    // A weighted pick: for weights 1 and 3 the draw lies in 0..4, so up to 1 takes the first sound
    // and the rest takes the second. A chosen entry without a name or volume plays nothing, which
    // lets a weight stand for silence.
    const float v = PSys_Uniform() * sum;
    float running = 0;
    for (const partsound_t& s : t.sounds) {
        running += s.weight;
        if (running < v) continue;
        if (!s.name[0] || !(s.volume > 0)) return;
        if (sfx_t* sfx = S_PrecacheSound(s.name)) S_StartSound(0, 0, sfx, origin, s.volume, s.attenuation);
        return;
    }
}

int PSys_RunEffect(const vec3_t& origin, const vec3_t* direction, float count, int index, parttrailstate_t** slot) {
    if (!PSys_IsDefined(index)) return 1;
    index = PSys_LiquidSwitch(index, origin);
    if (!PSys_IsDefined(index)) return 0;  // an undefined inwater link spawns nothing
    // Read after the liquid switch, so the type that really runs decides. Without a state there is
    // no carry and no spawntime limit.
    if (PSys_Type(index).flags & PTF_NOSTATE) slot = nullptr;
    parttrailstate_t* state = slot ? PSys_TakeTrailState(slot) : nullptr;
    effectframe_t frame = {{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, -1}}};
    int64_t contents = -1;  // read once for the whole chain
    // The bound ends a chain whose assoc links form a loop.
    for (int links = 0; links <= part_numtypes; ++links) {
        parttype_t& t = PSys_Type(index);
        // A type refused by its contents test is skipped but the chain goes on, unlike a false
        // result from RunType.
        if (ContentsAllow(t, origin, contents)) {
            if (!RunType(t, origin, direction, count, state, frame)) break;
        }
        if (!PSys_IsDefined(t.assoc)) break;
        index = t.assoc;
        // Each link gets its own nested trail state, so carries and timers of chained types do not
        // mix.
        if (state) state = PSys_TakeTrailState(&state->assoc);
    }
    return 0;
}
