/*
 * Decodes the two sound messages from the current network message and passes the result to the
 * sound system. Both readers take the fields strictly in wire order, because where a field lies
 * depends on those before it. A started sound opens with flags that say which optional fields
 * follow, while a static sound varies just in the width of its index. Either way the index selects
 * an entry of cl.soundprecache.
 */
#include "client/sound_messages.h"

#include "audio/sound.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/message.h"
#include "core/protocol.h"
#include "scene/client_state.h"

namespace {

constexpr int DEFAULT_VOLUME = 255;
constexpr float DEFAULT_ATTENUATION = 1.0f;
constexpr uint32_t SNDF_MOREFLAGS = 0x04;
constexpr uint32_t SNDF_SKIP2 = 0x20;
constexpr uint32_t SNDF_SKIP1_LATE = 0x80;
constexpr uint32_t SNDF_SKIP2_LATE = 0x40;
constexpr uint32_t SNDF_SKIP6 = 0x0100;

void Skip(int count) {
    for (int i = 0; i < count; ++i) MSG_ReadByte();
}

vec3_t ReadOrigin() {
    vec3_t origin;
    for (int i = 0; i < 3; ++i) origin[i] = MSG_ReadCoord(cl.protocolflags);
    return origin;
}

// Fields that other servers add; this client skips them where the negotiation says they may come.
void SkipForeignFields(uint32_t flags) {
    const bool deltas = (cl.extensions2 & PEXT2_REPLACEMENTDELTAS) != 0;
    if (deltas) {
        // These bytes must be consumed even though their values are unused, or the entity, index
        // and origin after them would be read from the wrong offset.
        if (flags & SNDF_SKIP1_LATE) Skip(1);
        if (flags & SNDF_SKIP2_LATE) Skip(2);
        if (flags & SNDF_SKIP6) Skip(6);
    } else if (flags & (SNDF_SKIP1_LATE | SNDF_SKIP2_LATE | SNDF_MOREFLAGS)) {
        Con_Warning("Unknown meaning for sound flags\n");
    }
    if (flags & SNDF_SKIP2) {
        if (deltas)
            Skip(2);
        else
            Con_Warning("Unknown meaning for sound flags\n");
    }
}

}  // namespace

void CL_ParseStartSoundPacket() {
    uint32_t flags = static_cast<uint32_t>(MSG_ReadByte());
    if (flags & SNDF_MOREFLAGS) flags |= static_cast<uint32_t>(MSG_ReadByte() & 0xFF) << 8;
    const int volume = (flags & SNDF_VOLUME) ? MSG_ReadByte() : DEFAULT_VOLUME;
    // The byte counts in 64ths: 64 gives 1.0 and 255 gives about 3.98.
    const float attenuation = (flags & SNDF_ATTENUATION) ? MSG_ReadByte() / 64.0f : DEFAULT_ATTENUATION;
    SkipForeignFields(flags);

    int entity;
    int channel;
    if (flags & SNDF_LARGEENTITY) {
        entity = static_cast<uint16_t>(MSG_ReadShort());
        channel = MSG_ReadByte();
    } else {
        // Thirteen bits of entity above three bits of channel: 291 is entity 36, channel 3. The
        // unsigned cast keeps entities from 4096 up from turning negative.
        const int packed = static_cast<uint16_t>(MSG_ReadShort());
        entity = packed >> 3;
        channel = packed & 7;
    }
    const int index = (flags & SNDF_LARGESOUND) ? static_cast<uint16_t>(MSG_ReadShort()) : MSG_ReadByte();
    if (index >= MAX_SOUNDS) Host_Error("CL_ParseStartSoundPacket: %i > MAX_SOUNDS", index);
    if (entity > cl.maxedicts) Host_Error("CL_ParseStartSoundPacket: ent = %i", entity);
    const vec3_t origin = ReadOrigin();
    // Tested after the origin, so a dropped sound has still consumed its whole message.
    if (index < 0 || msg_badread) return;
    S_StartSound(entity, channel, cl.soundprecache[index], origin, volume / 255.0f, attenuation);
}

void CL_ParseStaticSound(int encoding) {
    const vec3_t origin = ReadOrigin();
    const int index = encoding == 2 ? static_cast<uint16_t>(MSG_ReadShort()) : MSG_ReadByte();
    const int volume = MSG_ReadByte();
    const int attenuation = MSG_ReadByte();
    if (index < 0 || index >= MAX_SOUNDS || !cl.soundprecache[index] || msg_badread) return;
    S_StaticSound(cl.soundprecache[index], origin, volume, attenuation);
}
