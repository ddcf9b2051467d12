/*
 * Reads a temp entity's type, then its fields, and turns them at once into particles, light, sound
 * or a beam. CL_ParseTEnt sends the type down one of three paths: the beam table, the effects at a
 * single point, or the rain and snow boxes. Each path reads all its fields before it asks whether
 * a world is loaded, so the message stays aligned even when nothing is shown. Point effects first
 * try a scripted effect by name and fall back to the classic particles. The sounds come from a
 * table that CL_InitTEnts must have filled beforehand.
 */
#include "client/temp_entities.h"

#include <algorithm>
#include <cstdio>

#include "audio/sound.h"
#include "client/beams.h"
#include "client/interpolation.h"
#include "core/errors.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "core/random.h"
#include "effects/classic_particles.h"
#include "effects/effect_pools.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_types.h"
#include "models/model_table.h"
#include "scene/client_state.h"
#include "scene/dynamic_lights.h"

namespace {

enum tempsound_t : int {
    SND_WIZHIT,
    SND_KNIGHTHIT,
    SND_TINK1,
    SND_RIC1,
    SND_RIC2,
    SND_RIC3,
    SND_REXP3,
    NUM_TEMPSOUNDS
};

// Indexed by tempsound_t, so the order here must follow the enum.
constexpr const char* tempsoundnames[NUM_TEMPSOUNDS] = {
    "wizard/hit.wav",   "hknight/hit.wav",  "weapons/tink1.wav",  "weapons/ric1.wav",
    "weapons/ric2.wav", "weapons/ric3.wav", "weapons/r_exp3.wav",
};

sfx_t* tempsounds[NUM_TEMPSOUNDS];

struct beamkind_t {
    uint8_t type;
    const char* model;
    const char* endeffect;
};

// CL_ParseTEnt searches this table before its switch, so a new beam type with the same fields
// needs just a row here.
constexpr beamkind_t beamkinds[] = {
    {TE_LIGHTNING1, "progs/bolt.mdl", "TE_LIGHTNING1_END"},
    {TE_LIGHTNING2, "progs/bolt2.mdl", "TE_LIGHTNING2_END"},
    {TE_LIGHTNING3, "progs/bolt3.mdl", "TE_LIGHTNING3_END"},
    {TE_BEAM, "progs/beam.mdl", "TE_BEAM_END"},
};

vec3_t ReadPosition() {
    vec3_t position;
    for (int i = 0; i < 3; i++) position[i] = MSG_ReadCoord(cl.protocolflags);
    return position;
}

bool HaveWorld() {
    return cl.worldmodel != nullptr && cl.entities != nullptr;
}

void PlaySound(tempsound_t sound, const vec3_t& origin) {
    S_StartSound(-1, 0, tempsounds[sound], origin, 1.0f, 1.0f);
}

// Four spike hits in five tink; the rest ricochet.
void SpikeSound(const vec3_t& origin) {
    if (COM_Rand() % 5 != 0) {
        PlaySound(SND_TINK1, origin);
        return;
    }
    // Of the four picks, 1 and 2 have their own sounds while 0 and 3 share SND_RIC3, which is
    // therefore heard twice as often as either of the others.
    const int pick = COM_Rand() & 3;
    PlaySound(pick == 1 ? SND_RIC1 : pick == 2 ? SND_RIC2 : SND_RIC3, origin);
}

void Beam(const beamkind_t& kind) {
    const int owner = MSG_ReadEntity(cl.extensions2);
    const vec3_t start = ReadPosition();
    const vec3_t end = ReadPosition();
    if (!HaveWorld()) return;
    model_t* model = Mod_LoadModel(Mod_FindName(kind.model), true);
    CL_SpawnBeam(model, kind.endeffect, owner, start, end);
}

// An explosion in a range of palette colours: 512 blobs, or as many as the pool has.
void ColouredExplosion(const vec3_t& origin, int colourstart, int colourcount) {
    for (int i = 0; i < 512; i++) {
        particle_t* p = R_TakeParticle();
        // An empty pool ends the explosion early; the blobs already taken stay.
        if (!p) return;
        p->kind = PK_BLOB;
        p->die = static_cast<float>(cl.time + 0.3);
        p->ramp = 0;
        // Cycles through the range: start 224 and count 8 give 224 to 231, then 224 again. A count
        // of zero uses the start colour alone and avoids a modulo by zero.
        const int colour = colourcount ? colourstart + i % colourcount : colourstart;
        // The mask wraps past the palette's end: start 250 and count 10 run from 250 to 255 and
        // then 0 to 3.
        p->colour = static_cast<float>(colour & 0xFF);
        for (int j = 0; j < 3; j++) {
            p->origin[j] = origin[j] + static_cast<float>(COM_Rand() % 32 - 16);
            p->velocity[j] = static_cast<float>(COM_Rand() % 512 - 256);
        }
    }
}

// True when the scripted effect of that name ran; otherwise the caller runs the classic one.
bool TryEffect(const char* name, const vec3_t& origin, float count = 1) {
    if (r_bruparticles.value == 0) return false;
    const int type = PSys_FindType(name);
    // A negative type means that no effect has the name; a nonzero result from the run also sends
    // the caller to its classic effect.
    return type >= 0 && PSys_RunEffect(origin, nullptr, count, type, nullptr) == 0;
}

// The two counts are separate: `count` is for the classic particles, `scriptedcount` for the
// scripted effect. TE_GUNSHOT passes 20 for both, while the other spikes leave the scripted one at
// 1.
void SpikeParticles(const char* name, const vec3_t& origin, int colour, int count, float scriptedcount = 1) {
    if (!TryEffect(name, origin, scriptedcount)) R_RunParticleEffect(origin, vec3_origin, colour, count);
}

void PointEffect(uint8_t type) {
    const vec3_t origin = ReadPosition();
    int colourstart = 0, colourcount = 0;
    // This type alone carries two more bytes after the position, so they must be read here, before
    // the world test can return.
    if (type == TE_EXPLOSION2) {
        colourstart = MSG_ReadByte();
        colourcount = MSG_ReadByte();
    }
    if (!HaveWorld()) return;
    switch (type) {
        case TE_SPIKE:
            SpikeParticles("TE_SPIKE", origin, 0, 10);
            SpikeSound(origin);
            break;
        case TE_SUPERSPIKE:
            SpikeParticles("TE_SUPERSPIKE", origin, 0, 20);
            SpikeSound(origin);
            break;
        case TE_GUNSHOT: SpikeParticles("TE_GUNSHOT", origin, 0, 20, 20); break;
        case TE_EXPLOSION:
            if (!TryEffect("TE_EXPLOSION", origin)) R_ParticleExplosion(origin);
            CL_ExplosionLight(origin);
            PlaySound(SND_REXP3, origin);
            break;
        case TE_EXPLOSION2: {
            char name[64];
            // The colours are part of the effect's name, so a script can define one per range:
            // start 35 and count 8 look for TE_EXPLOSION2_35_8.
            std::snprintf(name, sizeof name, "TE_EXPLOSION2_%i_%i", colourstart & 0xFF, colourcount & 0xFF);
            if (!TryEffect(name, origin)) ColouredExplosion(origin, colourstart & 0xFF, colourcount & 0xFF);
            CL_ExplosionLight(origin);
            PlaySound(SND_REXP3, origin);
            break;
        }
        case TE_TAREXPLOSION:
            if (!TryEffect("TE_TAREXPLOSION", origin)) R_BlobExplosion(origin);
            PlaySound(SND_REXP3, origin);
            break;
        case TE_WIZSPIKE:
            SpikeParticles("TE_WIZSPIKE", origin, 16, 30);
            PlaySound(SND_WIZHIT, origin);
            break;
        case TE_KNIGHTSPIKE:
            SpikeParticles("TE_KNIGHTSPIKE", origin, 224, 20);
            PlaySound(SND_KNIGHTHIT, origin);
            break;
        case TE_LAVASPLASH:
            if (!TryEffect("TE_LAVASPLASH", origin)) R_SpawnLavaSplash(origin);
            break;
        case TE_TELEPORT:
            if (!TryEffect("TE_TELEPORT", origin)) R_SpawnTeleportSplash(origin);
            break;
        default: break;
    }
}

// The rain or snow type for the colour: its own, else the plain one or the default effect recoloured.
int PrecipitationType(const char* kind, int colour) {
    char name[64];
    std::snprintf(name, sizeof name, "te_%s_%i", kind, colour);
    const int own = PSys_FindType(name);
    // An effect made for this very colour is used as it stands; the recolouring below applies just
    // to the shared types.
    if (own >= 0 && own < part_numtypes) return own;
    std::snprintf(name, sizeof name, "te_%s", kind);
    int type = PSys_FindType(name);
    if (type < 0 || type >= part_numtypes) type = part_defaulteffect;
    if (type < 0 || type >= part_numtypes) return -1;
    // This writes to the shared type itself, so the colour stays there until something sets it
    // again.
    PSys_Type(type).colorindex = colour;
    return type;
}

// Particles at random points of the box, falling along the velocity, as many as the type's count says per unit.
void Precipitation(const char* kind) {
    vec3_t mins, maxs, velocity;
    for (int i = 0; i < 3; i++) mins[i] = MSG_ReadCoord(cl.protocolflags);
    for (int i = 0; i < 3; i++) maxs[i] = MSG_ReadCoord(cl.protocolflags);
    for (int i = 0; i < 3; i++) velocity[i] = MSG_ReadCoord(cl.protocolflags);
    const int count = MSG_ReadShort() & 0xFFFF;  // the server writes up to 65535
    const int colour = MSG_ReadByte();
    if (!HaveWorld()) return;
    const int type = PrecipitationType(kind, colour);
    if (type < 0) return;
    const float density = PSys_Type(type).count;
    // Written as a negated test so that a NaN is turned away along with zero and negative counts;
    // the density is a divisor below.
    if (!(density > 0)) return;
    // No more points than the pool has particles, however dense the type.
    const int points = std::min(FloatToInt<int>(count * density), static_cast<int>(part_pools.particles.size()));
    // Fewer points with a larger count each, or the reverse: for a count of 100, a density of 0.5
    // gives 50 points run at 2, and a density of 4 gives 400 points run at 0.25. The loop also
    // stops once no free particle is left.
    for (int i = 0; i < points && part_pools.freeparticles; i++) {
        vec3_t point;
        // Each axis gets its own random fraction of the way from mins to maxs, which spreads the
        // points through the whole box.
        for (int k = 0; k < 3; k++) point[k] = mins[k] + COM_Rand() / 32767.0f * (maxs[k] - mins[k]);
        PSys_RunEffect(point, &velocity, 1 / density, type, nullptr);
    }
}

}  // namespace

void CL_InitTEnts() {
    for (int i = 0; i < NUM_TEMPSOUNDS; i++) tempsounds[i] = S_PrecacheSound(tempsoundnames[i]);
}

void CL_ParseTEnt() {
    const int type = MSG_ReadByte();
    for (const beamkind_t& kind : beamkinds) {
        if (kind.type == type) {
            Beam(kind);
            return;
        }
    }
    switch (type) {
        case TE_SPIKE:
        case TE_SUPERSPIKE:
        case TE_GUNSHOT:
        case TE_EXPLOSION:
        case TE_TAREXPLOSION:
        case TE_WIZSPIKE:
        case TE_KNIGHTSPIKE:
        case TE_LAVASPLASH:
        case TE_TELEPORT:
        case TE_EXPLOSION2: PointEffect(static_cast<uint8_t>(type)); return;
        case TE_PARTICLERAIN: Precipitation("rain"); return;
        case TE_PARTICLESNOW: Precipitation("snow"); return;
        // The length of an unknown type is unknown too, so the rest of the message could not be
        // read in step.
        default: Host_Error("CL_ParseTEnt: bad type");
    }
}
