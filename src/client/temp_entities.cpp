#include "client/temp_entities.h"

#include "audio/sound.h"
#include "client/beams.h"
#include "core/errors.h"
#include "core/message.h"
#include "core/protocol.h"
#include "core/random.h"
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

void ExplosionLight(const vec3_t& origin) {
    dynamiclight_t* light = CL_AllocDynamicLight(0);
    light->origin = origin;
    light->radius = 350;
    light->dietime = static_cast<float>(cl.time + 0.5);
    light->shrinkrate = 300;
}

// Four spike hits in five tink; the rest ricochet.
void SpikeSound(const vec3_t& origin) {
    if (COM_Rand() % 5 != 0) {
        PlaySound(SND_TINK1, origin);
        return;
    }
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

void PointEffect(uint8_t type) {
    const vec3_t origin = ReadPosition();
    int colourstart = 0, colourcount = 0;
    if (type == TE_EXPLOSION2) {
        colourstart = MSG_ReadByte() & 0xFF;
        colourcount = MSG_ReadByte() & 0xFF;
    }
    (void)colourstart;
    (void)colourcount;
    if (!HaveWorld()) return;
    switch (type) {
        case TE_SPIKE:
        case TE_SUPERSPIKE: SpikeSound(origin); break;
        case TE_EXPLOSION:
        case TE_EXPLOSION2:
            ExplosionLight(origin);
            PlaySound(SND_REXP3, origin);
            break;
        case TE_TAREXPLOSION: PlaySound(SND_REXP3, origin); break;
        case TE_WIZSPIKE: PlaySound(SND_WIZHIT, origin); break;
        case TE_KNIGHTSPIKE: PlaySound(SND_KNIGHTHIT, origin); break;
        default: break;
    }
}

void Precipitation() {
    for (int i = 0; i < 6; i++) MSG_ReadCoord(cl.protocolflags);  // mins, maxs
    for (int i = 0; i < 3; i++) MSG_ReadCoord(cl.protocolflags);  // velocity
    MSG_ReadShort();                                              // count, unsigned on the wire
    MSG_ReadByte();                                               // colour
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
        case TE_PARTICLERAIN:
        case TE_PARTICLESNOW: Precipitation(); return;
        default: Host_Error("CL_ParseTEnt: bad type");
    }
}
