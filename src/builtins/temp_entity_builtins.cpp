/*
 * Turns script calls into short effects along two separate paths. The server builtins read their
 * arguments, write a message into the shared multicast buffer through Message, and hand it on with
 * SV_DispatchMulticast; the blood and point-sound builtins use the server's particle and sound
 * calls instead. The client builtins send nothing: they start particles, lights, beams and sounds
 * directly, with RunEffect choosing between a scripted effect and the classic one. On the server
 * path each message must be completed and dispatched before the next begins, because all of them
 * share one buffer.
 */
#include "builtins/temp_entity_builtins.h"

#include <algorithm>

#include "audio/sample_loader.h"
#include "audio/sound.h"
#include "builtins/args.h"
#include "client/beams.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "core/random.h"
#include "effects/classic_particles.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_types.h"
#include "models/model_table.h"
#include "scene/client_state.h"
#include "scene/dynamic_lights.h"
#include "server/multicast.h"
#include "server/server.h"
#include "server/sounds.h"
#include "vm/edict.h"

namespace {

// Server side: one message in the multicast buffer.

sizebuf_t* Message(uint8_t code) {
    // The caller must add the fields that belong to this code and then dispatch; the two bytes
    // written here are just the head of the message.
    sizebuf_t* msg = &sv.multicast_buffer;
    MSG_WriteByte(msg, svc_temp_entity);
    MSG_WriteByte(msg, code);
    return msg;
}

void WriteVector(sizebuf_t* msg, const vec3_t& v) {
    // The protocol flags choose how a coordinate is encoded, so they go along with each one.
    for (int c = 0; c < 3; ++c) MSG_WriteCoord(msg, v[c], sv.protocolflags);
}

void PointEffect(uint8_t code, int multicast) {
    const vec3_t origin = PF_Vector(0);
    WriteVector(Message(code), origin);
    // The origin serves twice: as the message's content and as the point from which the recipients
    // are chosen.
    SV_DispatchMulticast(multicast, origin, 0, 0);
}

void BeamEffect(uint8_t code) {
    const int owner = PF_EdictNumber(0);
    const vec3_t start = PF_Vector(1);
    sizebuf_t* msg = Message(code);
    // Field order is owner, start, end. The end is not used for choosing recipients; the dispatch
    // below looks at the start alone.
    MSG_WriteShort(msg, owner);
    WriteVector(msg, start);
    WriteVector(msg, PF_Vector(2));
    SV_DispatchMulticast(1, start, 0, 0);
}

// Rain and snow go to the clients that read them: those with replacement deltas.
void WeatherEffect(uint8_t code) {
    // The count travels in 16 bits, so it is capped at 65535.
    const int howmany = std::min(PF_FloatToInt(3), 65535);
    // Must come before Message, or a refused call would leave an unfinished head in the shared
    // buffer.
    if (howmany < 1) return;
    sizebuf_t* msg = Message(code);
    for (int i = 0; i < 3; ++i) WriteVector(msg, PF_Vector(i));
    MSG_WriteShort(msg, howmany);
    // The value travels in one byte, so its low eight bits are what is sent.
    MSG_WriteByte(msg, PF_FloatToInt(4) & 0xff);
    SV_DispatchMulticast(0, vec3_origin, 0, PEXT2_REPLACEMENTDELTAS);
}

// Client side: the effect at once, as a received message would play it.

void PlayLocal(const char* name, const vec3_t& origin) {
    if (!sound_started || nosound.value != 0) return;
    sfx_t* sfx = S_FindName(name);
    // With precaching on, the sample is loaded before the sound is started.
    if (sfx && precache.value != 0) S_LoadSfx(sfx);
    S_StartSound(-1, 0, sfx, origin, 1, 1);
}

// The scripted effect when there is one and it ran, else the classic one.
template <typename Classic>
void RunEffect(const char* scripted, float count, const vec3_t& origin, Classic classic) {
    if (r_bruparticles.value != 0) {
        const int type = PSys_FindType(scripted);
        // A name without a scripted effect gives a negative type. That, or a non-zero result from
        // the run, falls through to the classic effect.
        if (type >= 0 && PSys_RunEffect(origin, nullptr, count, type, nullptr) == 0) return;
    }
    classic();
}

void SpikeLocal(const char* scripted, int classic_count) {
    const vec3_t origin = PF_Vector(0);
    RunEffect(scripted, 1, origin, [&] { R_RunParticleEffect(origin, vec3_origin, 0, classic_count); });
    // About four hits in five make the plain sound; the rest pick a ricochet.
    if (COM_Rand() % 5 != 0) {
        PlayLocal("weapons/tink1.wav", origin);
        return;
    }
    switch (COM_Rand() & 3) {
        case 1: PlayLocal("weapons/ric1.wav", origin); break;
        case 2: PlayLocal("weapons/ric2.wav", origin); break;
        // Takes both 0 and 3, so the third ricochet comes up about twice as often as either of the
        // others.
        default: PlayLocal("weapons/ric3.wav", origin); break;
    }
}

// Beams of the client-side program are keyed by minus the owner, so a server's beam of that entity stays.
void BeamLocal(const char* model, const char* endeffect) {
    const int owner = PF_EdictNumber(0);
    // Arguments are read in the same order as in BeamEffect: owner, start, end.
    CL_SpawnBeam(Mod_LoadModel(Mod_FindName(model), true), endeffect, -owner, PF_Vector(1), PF_Vector(2));
}

}  // namespace

void PF_sv_te_spike() {
    // The spikes and the gunshot name MULTICAST_PVS as their target, where the other point effects
    // pass 1.
    PointEffect(TE_SPIKE, MULTICAST_PVS);
}
void PF_sv_te_superspike() {
    PointEffect(TE_SUPERSPIKE, MULTICAST_PVS);
}
void PF_sv_te_gunshot() {
    PointEffect(TE_GUNSHOT, MULTICAST_PVS);
}
void PF_sv_te_explosion() {
    PointEffect(TE_EXPLOSION, 1);
}
void PF_sv_te_tarexplosion() {
    PointEffect(TE_TAREXPLOSION, 1);
}
void PF_sv_te_lightning1() {
    BeamEffect(TE_LIGHTNING1);
}
void PF_sv_te_lightning2() {
    BeamEffect(TE_LIGHTNING2);
}
void PF_sv_te_wizspike() {
    PointEffect(TE_WIZSPIKE, 1);
}
void PF_sv_te_knightspike() {
    PointEffect(TE_KNIGHTSPIKE, 1);
}
void PF_sv_te_lightning3() {
    BeamEffect(TE_LIGHTNING3);
}
void PF_sv_te_lavasplash() {
    PointEffect(TE_LAVASPLASH, 1);
}
void PF_sv_te_teleport() {
    PointEffect(TE_TELEPORT, 1);
}
void PF_sv_te_explosion2() {
    const vec3_t origin = PF_Vector(0);
    sizebuf_t* msg = Message(TE_EXPLOSION2);
    WriteVector(msg, origin);
    // Two more bytes follow the origin, which is why PointEffect cannot be used. Each keeps its
    // low eight bits, so 300 is sent as 44.
    MSG_WriteByte(msg, PF_FloatToInt(1) & 0xff);
    MSG_WriteByte(msg, PF_FloatToInt(2) & 0xff);
    SV_DispatchMulticast(1, origin, 0, 0);
}
void PF_sv_te_beam() {
    BeamEffect(TE_BEAM);
}
void PF_sv_te_particlerain() {
    WeatherEffect(TE_PARTICLERAIN);
}
void PF_sv_te_particlesnow() {
    WeatherEffect(TE_PARTICLESNOW);
}

void PF_te_blood() {
    SV_StartParticleEffect(PF_Vector(0), PF_Vector(1), 73, PF_FloatToInt(2));
}
void PF_te_bloodkx() {
    // No direction is given, and the amount is scaled to particles: 1.5 asks for 30.
    SV_StartParticleEffect(PF_Vector(0), vec3_origin, 73, FloatToInt<int>(PF_Float(1) * 20));
}
void PF_te_lightningblood() {
    // The script supplies just the position; direction, downwards along z, and the other values
    // are fixed.
    SV_StartParticleEffect(PF_Vector(0), {{0, 0, -100}}, 20, 225);
}

void PF_sv_pointsound() {
    const vec3_t origin = PF_Vector(0);
    // Edict 0 stands in as the emitter while the explicit origin sets the place. The script's
    // volume is scaled, so 1 becomes 255.
    SV_StartSound(EDICT_NUM(0), &origin, 0, PF_String(1), FloatToInt<int>(PF_Float(2) * 255), PF_Float(3));
}

void PF_cl_te_spike() {
    SpikeLocal("TE_SPIKE", 10);
}
void PF_cl_te_superspike() {
    SpikeLocal("TE_SUPERSPIKE", 20);
}
void PF_cl_te_gunshot() {
    const vec3_t origin = PF_Vector(0);
    // Particles without a sound. The scripted effect is asked for 20 here, where the spikes ask
    // for 1.
    RunEffect("TE_GUNSHOT", 20, origin, [&] { R_RunParticleEffect(origin, vec3_origin, 0, 20); });
}
void PF_cl_te_explosion() {
    const vec3_t origin = PF_Vector(0);
    RunEffect("TE_EXPLOSION", 1, origin, [&] { R_ParticleExplosion(origin); });
    // The light and the sound follow whichever particle effect ran, scripted or classic.
    CL_ExplosionLight(origin);
    PlayLocal("weapons/r_exp3.wav", origin);
}
void PF_cl_te_tarexplosion() {
    const vec3_t origin = PF_Vector(0);
    // Built like the explosion but with the blob effect as its classic form and without the light.
    RunEffect("TE_TAREXPLOSION", 1, origin, [&] { R_BlobExplosion(origin); });
    PlayLocal("weapons/r_exp3.wav", origin);
}
void PF_cl_te_lightning1() {
    BeamLocal("progs/bolt.mdl", "TE_LIGHTNING1_END");
}
void PF_cl_te_lightning2() {
    BeamLocal("progs/bolt2.mdl", "TE_LIGHTNING2_END");
}
void PF_cl_te_wizspike() {
    // Plays the hit sound and draws no particles.
    PlayLocal("wizard/hit.wav", PF_Vector(0));
}
void PF_cl_te_knightspike() {
    PlayLocal("hknight/hit.wav", PF_Vector(0));
}
void PF_cl_te_lightning3() {
    BeamLocal("progs/bolt3.mdl", "TE_LIGHTNING3_END");
}
// A script can call this without anything being drawn or played.
void PF_cl_te_nothing() {}
void PF_cl_te_explosion2() {
    const vec3_t origin = PF_Vector(0);
    // Light and sound match those of PF_cl_te_explosion.
    CL_ExplosionLight(origin);
    PlayLocal("weapons/r_exp3.wav", origin);
}
void PF_cl_te_beam() {
    BeamLocal("progs/beam.mdl", "TE_BEAM_END");
}
void PF_cl_pointsound() {
    const vec3_t origin = PF_Vector(0);
    if (!sound_started || nosound.value != 0) return;
    sfx_t* sfx = S_FindName(PF_String(1));
    if (sfx && precache.value != 0) S_LoadSfx(sfx);
    // PlayLocal fixes volume and attenuation at 1, so the call is written out here to pass the
    // script's own. The volume goes in unscaled, unlike the server's times 255.
    S_StartSound(0, 0, sfx, origin, PF_Float(2), PF_Float(3));
}
