/*
 * Turns a sound or particle request into protocol bytes for the next datagram. SV_StartSound
 * checks its arguments, finds the sample's precache index, fills one record and writes it to each
 * client that passes Hears, so the clients' buffers can differ. SV_StartParticleEffect writes a
 * single copy to the shared datagram. Both drop the request once that shared datagram is nearly
 * full.
 */
#include "server/sounds.h"

#include <cstring>

#include "core/console.h"
#include "core/errors.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "server/edict_fields.h"
#include "server/server.h"
#include "vm/edict.h"

namespace {

constexpr int BUSY_DATAGRAM = 31984;
constexpr int DEFAULT_VOLUME = 255;
constexpr float DEFAULT_ATTENUATION = 1.0f;
constexpr int LARGE_ENTITY = 8192;
constexpr int PACKED_CHANNELS = 8;
constexpr int LARGE_SOUND = 256;

int SoundIndex(const char* sample) {
    // Index 0 is kept for "not found", so the search starts at 1; the first empty slot ends the
    // list.
    for (int i = 1; i < MAX_SOUNDS && sv.sound_precache[i]; ++i)
        if (std::strcmp(sv.sound_precache[i], sample) == 0) return i;
    return 0;
}

int AttenuationByte(float attenuation) {
    const int value = FloatToInt<int32_t>(attenuation * 64);
    // 4 x 64 would wrap to 0, which is heard everywhere.
    return value > 255 ? 255 : value;
}

void CheckArguments(int& volume, float attenuation, int channel) {
    // A negative volume is an error, while one that is too loud is only reported and lowered;
    // `volume` is a reference, so the caller goes on with 255.
    if (volume < 0) Host_Error("SV_StartSound: volume = %i", volume);
    if (volume > 255) {
        Con_Printf("SV_StartSound: volume = %i\n", volume);
        volume = 255;
    }
    if (attenuation < 0 || attenuation > 4) Host_Error("SV_StartSound: attenuation = %f", attenuation);
    if (channel < 0 || channel > 255) Host_Error("SV_StartSound: channel = %i", channel);
    // Still valid, but it forces the long form of the entity and channel.
    if (channel >= PACKED_CHANNELS) Con_DPrintf("SV_StartSound: channel = %i\n", channel);
}

struct soundrecord_t {
    int mask, volume, attenuation, entity, channel, index;
    vec3_t origin;
};

// The field order is the wire format, and the mask tells the reader which optional fields follow.
void WriteSound(svclient_t* client, const soundrecord_t& r) {
    sizebuf_t* msg = &client->unreliable;
    MSG_WriteByte(msg, svc_sound);
    MSG_WriteByte(msg, r.mask);
    if (r.mask & SNDF_VOLUME) MSG_WriteByte(msg, r.volume);
    if (r.mask & SNDF_ATTENUATION) MSG_WriteByte(msg, r.attenuation);
    if (r.mask & SNDF_LARGEENTITY) {
        if ((client->ext2_flags & PEXT2_REPLACEMENTDELTAS) && r.entity > 0x7FFF)
            MSG_WriteEntity(msg, static_cast<unsigned>(r.entity), client->ext2_flags);
        else
            MSG_WriteShort(msg, r.entity);
        MSG_WriteByte(msg, r.channel);
    } else {
        // Entity and channel share 16 bits: entity 100 on channel 2 becomes 802. The top pair,
        // 8191 and 7, gives exactly 65535, which is why larger values of either take the long
        // form.
        MSG_WriteShort(msg, (r.entity << 3) | r.channel);
    }
    if (r.mask & SNDF_LARGESOUND)
        MSG_WriteShort(msg, r.index);
    else
        MSG_WriteByte(msg, r.index);
    for (int c = 0; c < 3; ++c) MSG_WriteCoord(msg, r.origin[c], sv.protocolflags);
}

bool Hears(const svclient_t* client, const soundrecord_t& r) {
    if (!client->active || !client->spawned) return false;
    // A client is not sent entity or sound numbers beyond the limits held for it.
    if (static_cast<uint32_t>(r.entity) >= client->limit_entities) return false;
    if (static_cast<uint32_t>(r.index) >= client->limit_sounds) return false;
    // Channel 8 and up sets the large-entity bit too, so under this protocol such a sound is
    // withheld even for a low entity number.
    return !((r.mask & (SNDF_LARGEENTITY | SNDF_LARGESOUND)) && sv.protocol == PROTOCOL_BASEKORVA);
}

vec3_t BoxCentre(edict_t* entity) {
    const vec3_t origin = ED_Vec(entity, FIELD_ORIGIN);
    const vec3_t mins = ED_Vec(entity, FIELD_MINS);
    const vec3_t maxs = ED_Vec(entity, FIELD_MAXS);
    vec3_t centre;
    for (int c = 0; c < 3; ++c)
        centre[c] = static_cast<float>(origin[c] + 0.5 * (static_cast<double>(mins[c]) + maxs[c]));
    return centre;
}

}  // namespace

void SV_StartSound(edict_t* entity, const vec3_t* origin, int channel, const char* sample, int volume,
                   float attenuation) {
    CheckArguments(volume, attenuation, channel);
    if (sv.shared_datagram.cursize > BUSY_DATAGRAM) return;
    const int index = SoundIndex(sample);
    if (!index) {
        Con_Printf("SV_StartSound: %s not precacheed\n", sample);
        return;
    }
    soundrecord_t r{};
    r.entity = NUM_FOR_EDICT(entity);
    r.channel = channel;
    r.index = index;
    r.volume = volume;
    r.attenuation = AttenuationByte(attenuation);
    // Only values that differ from the defaults are sent; a cleared bit means 255 or 1.0.
    if (volume != DEFAULT_VOLUME) r.mask |= SNDF_VOLUME;
    if (attenuation != DEFAULT_ATTENUATION) r.mask |= SNDF_ATTENUATION;
    if (r.entity >= LARGE_ENTITY || channel >= PACKED_CHANNELS) r.mask |= SNDF_LARGEENTITY;
    if (index >= LARGE_SOUND) r.mask |= SNDF_LARGESOUND;
    r.origin = origin ? *origin : BoxCentre(entity);
    for (int i = 0; i < svs.maxclients; ++i)
        if (Hears(&svs.clients[i], r)) WriteSound(&svs.clients[i], r);
}

void SV_StartParticleEffect(const vec3_t& origin, const vec3_t& direction, int colour, int count) {
    sizebuf_t* msg = &sv.shared_datagram;
    const int coord = (sv.protocolflags & (PROTOFLAG_FLOATCOORD | PROTOFLAG_INT32COORD)) ? 4
                      : (sv.protocolflags & PROTOFLAG_24BITCOORD)                        ? 3
                                                                                         : 2;
    // Command, three coordinates, three direction bytes, count and colour: 12, 15 or 18 bytes by
    // coordinate size. Checking the sum first means a burst goes in whole or not at all.
    const int size = 1 + 3 * coord + 3 + 2;
    if (msg->cursize > BUSY_DATAGRAM || msg->cursize + size > msg->maxsize) return;
    MSG_WriteByte(msg, svc_particle);
    for (int c = 0; c < 3; ++c) MSG_WriteCoord(msg, origin[c], sv.protocolflags);
    for (int c = 0; c < 3; ++c) {
        // Sixteenths of a unit in a signed byte: 1.5 becomes 24, while 10 would be 160 and is held
        // at 127.
        int v = FloatToInt<int32_t>(direction[c] * 16);
        if (v > 127) v = 127;
        if (v < -128) v = -128;
        MSG_WriteChar(msg, v);
    }
    // The count goes out before the colour, the reverse of the parameter order.
    MSG_WriteByte(msg, count);
    MSG_WriteByte(msg, colour);
}
