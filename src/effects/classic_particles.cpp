/*
 * Spawns, moves and expires the classic particles on two singly linked lists threaded through one
 * fixed pool. Spawners draw from the free list through R_TakeParticle, which puts the particle at
 * the head of the active list, and fill in its fields afterwards. R_UpdateParticles then returns
 * expired particles to the free list and hands the others to MoveParticle. The lists, the live
 * count and the tracer counter sit in the global `classic`, so R_AllocParticlePool must run before
 * a spawner can get a particle. Times are client times from cl.time.
 */
#include "effects/classic_particles.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/command_line.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/random.h"
#include "scene/client_state.h"
#include "server/server_cvars.h"

classicparticles_t classic;

namespace {

constexpr int MIN_PARTICLES = 512;
constexpr int DEFAULT_PARTICLES = 2048;
constexpr int EXPLOSION_PARTICLES = 1024;

constexpr std::array<int, 6> kFireRamp = {109, 107, 6, 5, 4, 3};
constexpr std::array<int, 8> kExplosionRamp = {111, 109, 107, 105, 103, 101, 99, 97};
constexpr std::array<int, 8> kExplosionRamp2 = {111, 110, 109, 108, 107, 106, 104, 102};

// A ramp position becomes an entry of its ramp: negative times and NaN must not index outside it.
template <size_t N>
int RampEntry(const std::array<int, N>& ramp, float position) {
    if (!(position > 0)) return ramp[0];
    if (position >= static_cast<float>(N - 1)) return ramp[N - 1];
    return ramp[static_cast<size_t>(position)];
}

float Now() {
    return static_cast<float>(cl.time);
}

// Only links p into the free list and overwrites p->next: the caller must already have read
// p->next and unlinked p from the active list.
void FreeParticle(particle_t* p) {
    p->next = classic.free;
    classic.free = p;
    --classic.live;
}

// A whole number from -offset to modulus - offset - 1 for a non-negative random value: Signed(32,
// 16) gives -16 to 15.
float Signed(int modulus, int offset) {
    return static_cast<float>(COM_Rand() % modulus - offset);
}

void ExplosionBurst(const vec3_t& origin) {
    for (int i = 0; i < EXPLOSION_PARTICLES; ++i) {
        particle_t* p = R_TakeParticle();
        if (!p) return;
        p->die = Now() + 5;
        p->colour = static_cast<float>(kExplosionRamp[0]);
        // Starting 0 to 3 steps along the ramp staggers the ends: at 10 steps a second PK_EXPLODE
        // reaches 8 after about 0.5 to 0.8 s, well before the 5 s of `die`.
        p->ramp = static_cast<float>(COM_Rand() & 3);
        p->kind = (i & 1) ? PK_EXPLODE : PK_EXPLODE2;
        for (int k = 0; k < 3; ++k) {
            p->origin[k] = origin[k] + Signed(32, 16);
            p->velocity[k] = Signed(512, 256);
        }
    }
}

// Fills a particle just taken for the trail. `vec` is the unit direction, and `len` is the
// caller's remaining length, which a type can shorten to get fewer particles.
void TrailParticle(particle_t* p, const vec3_t& start, const vec3_t& vec, int type, float& len) {
    p->velocity = vec3_origin;
    p->die = Now() + 2;
    switch (type) {
        case TRAIL_ROCKET:
        case TRAIL_SMOKE:
            // Smoke starts two steps further along the fire ramp, at 2 to 5 instead of 0 to 3, so
            // it ends sooner; 5 is still the last index of kFireRamp.
            p->ramp = static_cast<float>((COM_Rand() & 3) + (type == TRAIL_SMOKE ? 2 : 0));
            p->colour = static_cast<float>(kFireRamp[static_cast<size_t>(p->ramp)]);
            p->kind = PK_FIRE;
            for (int k = 0; k < 3; ++k) p->origin[k] = start[k] + Signed(6, 3);
            break;
        // Together with the caller's 3 this takes 6 units per particle, half as many particles as
        // TRAIL_BLOOD over the same length.
        case TRAIL_SLIGHTBLOOD: len -= 3; [[fallthrough]];
        case TRAIL_BLOOD:
            p->kind = PK_GRAVITY;
            p->colour = static_cast<float>(67 + (COM_Rand() & 3));
            for (int k = 0; k < 3; ++k) p->origin[k] = start[k] + Signed(6, 3);
            break;
        case TRAIL_TRACER:
        case TRAIL_TRACER2: {
            p->die = Now() + 0.5f;
            p->kind = PK_STATIC;
            const int base = type == TRAIL_TRACER ? 52 : 230;
            // Bit 2 of the counter adds 0 or 8, so the colour switches after every four tracers:
            // 52 for counts 0 to 3, 60 for 4 to 7.
            p->colour = static_cast<float>(base + 2 * (classic.tracercount & 4));
            p->origin = start;
            ++classic.tracercount;
            // The parity taken after the increment alternates the side; (vec[1], -vec[0]) is
            // perpendicular to the trail in the horizontal plane.
            const float side = (classic.tracercount & 1) ? 30.0f : -30.0f;
            p->velocity = {{side * vec[1], -side * vec[0], 0}};
            break;
        }
        default:  // TRAIL_VOORTRAIL
            p->colour = static_cast<float>(152 + (COM_Rand() & 3));
            p->kind = PK_STATIC;
            p->die = Now() + 0.3f;
            for (int k = 0; k < 3; ++k) p->origin[k] = start[k] + static_cast<float>((COM_Rand() & 15) - 8);
            break;
    }
}

// Moves one live particle by dt; `grav` is the frame's gravity step.
void MoveParticle(particle_t& p, float dt, float grav) {
    p.origin += p.velocity * dt;
    switch (p.kind) {
        case PK_STATIC: break;
        case PK_GRAVITY:
        case PK_SLOWGRAVITY: p.velocity[2] -= grav; break;
        case PK_FIRE:
            p.ramp += dt * 5;
            // Setting `die` to -1 leaves the particle on the active list with its last colour.
            // R_UpdateParticles unlinks it on its next call; freeing it here would send the walk
            // in progress into the free list.
            if (p.ramp >= 6)
                p.die = -1;
            else
                p.colour = static_cast<float>(RampEntry(kFireRamp, p.ramp));
            p.velocity[2] += grav;
            break;
        case PK_EXPLODE:
            p.ramp += dt * 10;
            if (p.ramp >= 8)
                p.die = -1;
            else
                p.colour = static_cast<float>(RampEntry(kExplosionRamp, p.ramp));
            p.velocity += p.velocity * (dt * 4);
            p.velocity[2] -= grav;
            break;
        case PK_EXPLODE2:
            p.ramp += dt * 15;
            if (p.ramp >= 8)
                p.die = -1;
            else
                p.colour = static_cast<float>(RampEntry(kExplosionRamp2, p.ramp));
            p.velocity -= p.velocity * dt;
            p.velocity[2] -= grav;
            break;
        case PK_BLOB:
            p.velocity += p.velocity * (dt * 4);
            p.velocity[2] -= grav;
            break;
        case PK_BLOB2:
            p.velocity[0] -= p.velocity[0] * dt * 4;
            p.velocity[1] -= p.velocity[1] * dt * 4;
            p.velocity[2] -= grav;
            break;
    }
}

}  // namespace

// The fields other than `next` still hold their previous use, so a spawner has to set the ones its
// kind reads; `ramp` matters only to the fire and explosion kinds.
particle_t* R_TakeParticle() {
    particle_t* p = classic.free;
    if (!p) return nullptr;
    classic.free = p->next;
    p->next = classic.active;
    classic.active = p;
    ++classic.live;
    return p;
}

int R_ParticlePoolSize() {
    const int at = COM_CheckParm("-particles");
    // A 0 from COM_CheckParm means absent, and an option that is the last argument has no value to
    // read. `-particles 100` is raised to 512.
    if (at == 0 || at + 1 >= com_argc) return DEFAULT_PARTICLES;
    const int count = COM_ParseInt(com_argv[at + 1]);
    return count < MIN_PARTICLES ? MIN_PARTICLES : count;
}

void R_AllocParticlePool(int count) {
    const int64_t bytes = static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(particle_t));
    if (bytes > std::numeric_limits<int>::max()) Sys_Error("R_AllocParticlePool: %d particles do not fit", count);
    auto* block = static_cast<particle_t*>(Hunk_Alloc(static_cast<int>(bytes), "particles"));
    classic.pool = {block, static_cast<size_t>(count)};
    R_ResetParticlePool();
}

void R_ResetParticlePool() {
    classic.free = nullptr;
    classic.active = nullptr;
    classic.live = 0;
    // Running backwards leaves pool[0] at the head of the free list, so particles are first handed
    // out in memory order. `tracercount` keeps its value.
    for (size_t i = classic.pool.size(); i-- > 0;) {
        classic.pool[i].next = classic.free;
        classic.free = &classic.pool[i];
    }
}

void R_ParticleExplosion(const vec3_t& origin) {
    ExplosionBurst(origin);
}

void R_BlobExplosion(const vec3_t& origin) {
    for (int i = 0; i < EXPLOSION_PARTICLES; ++i) {
        particle_t* p = R_TakeParticle();
        if (!p) return;
        // `& 8` yields 0 or 8, so the life is 1 or 1.4 s, not a spread in between.
        p->die = Now() + 1 + static_cast<float>(COM_Rand() & 8) * 0.05f;
        if (i & 1) {
            p->kind = PK_BLOB;
            p->colour = static_cast<float>(66 + COM_Rand() % 6);
        } else {
            p->kind = PK_BLOB2;
            p->colour = static_cast<float>(150 + COM_Rand() % 6);
        }
        for (int k = 0; k < 3; ++k) {
            p->origin[k] = origin[k] + Signed(32, 16);
            p->velocity[k] = Signed(512, 256);
        }
    }
}

void R_RunParticleEffect(const vec3_t& origin, const vec3_t& direction, int colour, int count) {
    if (count == EXPLOSION_PARTICLES) {
        ExplosionBurst(origin);
        return;
    }
    for (int i = 0; i < count; ++i) {
        particle_t* p = R_TakeParticle();
        if (!p) return;
        p->die = Now() + 0.1f * static_cast<float>(COM_Rand() % 5);
        // The low three bits are replaced by random ones, so colour 75 gives 72 to 79; the final
        // mask keeps the index within 0 to 255.
        p->colour = static_cast<float>(((colour & ~7) + (COM_Rand() & 7)) & 255);
        p->kind = PK_SLOWGRAVITY;
        for (int k = 0; k < 3; ++k) p->origin[k] = origin[k] + static_cast<float>((COM_Rand() & 15) - 8);
        p->velocity = direction * 15;
    }
}

void R_SpawnLavaSplash(const vec3_t& origin) {
    for (int i = -128; i < 128; i += 8) {
        for (int j = -128; j < 128; j += 8) {
            particle_t* p = R_TakeParticle();
            if (!p) return;
            p->die = Now() + 2 + static_cast<float>(COM_Rand() & 31) * 0.02f;
            p->colour = static_cast<float>(224 + (COM_Rand() & 7));
            p->kind = PK_SLOWGRAVITY;
            vec3_t dir = {{static_cast<float>(j + (COM_Rand() & 7)), static_cast<float>(i + (COM_Rand() & 7)), 256}};
            p->origin = {{origin[0] + dir[0], origin[1] + dir[1], origin[2] + static_cast<float>(COM_Rand() & 63)}};
            VectorNormalizeInPlace(dir);
            p->velocity = dir * static_cast<float>(50 + (COM_Rand() & 63));
        }
    }
}

void R_SpawnTeleportSplash(const vec3_t& origin) {
    for (int i = -16; i < 16; i += 4) {
        for (int j = -16; j < 16; j += 4) {
            // 8 x 8 x 14 steps make 896 particles when the pool has them.
            for (int k = -24; k < 32; k += 4) {
                particle_t* p = R_TakeParticle();
                if (!p) return;
                p->die = Now() + 0.2f + static_cast<float>(COM_Rand() & 7) * 0.02f;
                p->colour = static_cast<float>(7 + (COM_Rand() & 7));
                p->kind = PK_SLOWGRAVITY;
                // The x component comes from the y offset and the y component from the x offset.
                vec3_t dir = {{j * 8.0f, i * 8.0f, k * 8.0f}};
                p->origin[0] = origin[0] + static_cast<float>(i + (COM_Rand() & 3));
                p->origin[1] = origin[1] + static_cast<float>(j + (COM_Rand() & 3));
                p->origin[2] = origin[2] + static_cast<float>(k + (COM_Rand() & 3));
                VectorNormalizeInPlace(dir);
                p->velocity = dir * static_cast<float>(50 + (COM_Rand() & 63));
            }
        }
    }
}

// With TRAIL_ROCKET, a 30-unit segment makes 10 particles one unit apart and advances `start` by
// 10 units; when the pool runs dry, `start` stays at the point reached.
void R_ParticleTrail(vec3_t& start, const vec3_t& end, int type) {
    vec3_t vec = end - start;
    float len = VectorNormalizeInPlace(vec);
    // The length falls by 3 per particle while the point moves one unit: the trail covers its first third.
    while (len > 0) {
        len -= 3;
        particle_t* p = R_TakeParticle();
        if (!p) return;
        TrailParticle(p, start, vec, type, len);
        start += vec;
    }
}

void R_UpdateParticles() {
    const float t = Now();
    // The difference is taken before narrowing to float, so a small frame step keeps its precision
    // when the client time is large.
    const float dt = static_cast<float>(cl.time - cl.oldtime);
    const float grav = dt * sv_gravity.value * 0.05f;

    while (classic.active && classic.active->die < t) {
        particle_t* dead = classic.active;
        classic.active = dead->next;
        FreeParticle(dead);
    }
    for (particle_t* p = classic.active; p; p = p->next) {
        // A run of expired successors is removed before p->next is followed, so the walk never
        // steps onto a freed particle, whose `next` leads into the free list. The loop above has
        // already dealt with expired heads, which have no predecessor to relink.
        while (p->next && p->next->die < t) {
            particle_t* dead = p->next;
            p->next = dead->next;
            FreeParticle(dead);
        }
        MoveParticle(*p, dt, grav);
    }
}

int R_SpawnPointFile(std::string_view text) {
    int n = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t eol = text.find('\n', at);
        const std::string_view line = text.substr(at, eol == std::string_view::npos ? text.size() - at : eol - at);
        at = eol == std::string_view::npos ? text.size() : eol + 1;
        char buffer[128];
        const size_t length = line.size() < sizeof buffer - 1 ? line.size() : sizeof buffer - 1;
        line.copy(buffer, length);
        buffer[length] = 0;
        vec3_t point;
        // Fewer than three numbers, as on a blank line, ends the whole reading, not only this
        // line.
        if (std::sscanf(buffer, "%f %f %f", &point[0], &point[1], &point[2]) != 3) break;
        ++n;
        particle_t* p = R_TakeParticle();
        if (!p) {
            Con_Printf("Not enough free particles\n");
            break;
        }
        p->origin = point;
        p->velocity = vec3_origin;
        p->kind = PK_STATIC;
        // Counts down through 16 palette entries: point 1 gets 15, point 2 gets 14 and point 16
        // gets 0.
        p->colour = static_cast<float>((-n) & 15);
        p->ramp = 0;
        p->die = 99999;
    }
    return n;
}

void R_ReadPointFile_f() {
    if (cls.state != CONNSTATE_CONNECTED) return;
    char path[64];
    // "maps/", 54 characters of the name, ".pts" and the terminator fill the 64 bytes exactly, so
    // a long map name is cut but the extension stays.
    std::snprintf(path, sizeof path, "maps/%.54s.pts", cl.mapname);
    uint8_t* bytes = COM_LoadFileMalloc(path);
    if (!bytes) {
        Con_Printf("couldn't open %s\n", path);
        return;
    }
    Con_Printf("Reading %s...\n", path);
    const int length = com_filesize > 0 ? com_filesize : 0;
    const int n = R_SpawnPointFile({reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)});
    std::free(bytes);
    Con_Printf("%i points read\n", n);
}
