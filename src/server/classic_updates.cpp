/*
 * Writes the entities that one client may see into its message, each as the fields that differ
 * from its baseline. SV_WriteVisibleEntities finds the visible set from the client's eye, walks
 * the edicts in number order and passes those that Taken accepts to WriteEntity, which gathers the
 * change bits and hands them to WriteRecord. Since differences are taken from the baseline and not
 * from an earlier packet, a lost packet leaves nothing to repair. Baselines must therefore exist
 * before the first call.
 */
#include "server/classic_updates.h"

#include <cmath>
#include <cstring>

#include "core/console.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "server/edict_fields.h"
#include "server/entity_state.h"
#include "server/server.h"
#include "server/visibility.h"
#include "vm/edict.h"
#include "vm/vm_strings.h"

namespace {

// The longest record: 4 flag bytes, 2 for the number, 5 single-byte fields, 4 extended ones, and
// three coordinates and three angles at up to 4 bytes each, 4 + 2 + 5 + 4 + 24 = 39. A field added
// to WriteRecord has to be counted here too.
constexpr int WORST_RECORD = 39;
constexpr double OVERFLOW_NOTICE_INTERVAL = 3.0;
constexpr float MOVE_THRESHOLD = 0.1f;
constexpr int STANDARD_PACKET = 1024;

double overflow_noticed = -OVERFLOW_NOTICE_INTERVAL;

int Truncated(edict_t* ed, int slot) {
    return FloatToInt<int32_t>(ED_Float(ed, slot));
}

bool Moved(float now, float base) {
    const float d = now - base;
    return d > MOVE_THRESHOLD || d < -MOVE_THRESHOLD;
}

// Whether anything would be drawn of a taken entity: the client's own always counts.
bool Taken(svclient_t* client, edict_t* ed, const uint8_t* pvs) {
    if (ed == client->edict) return true;
    if (ED_Float(ed, FIELD_MODELINDEX) == 0 || !PR_GetString(ED_Int(ed, FIELD_MODEL))[0]) return false;
    // As unsigned, a negative index becomes huge and is refused along with those beyond the
    // client's limit.
    if (static_cast<uint32_t>(Truncated(ed, FIELD_MODELINDEX)) >= client->limit_models) return false;
    return SV_EdictVisible(ed, pvs);
}

uint32_t BaselineBits(edict_t* ed, const entitystate_t& base, uint32_t effects) {
    uint32_t bits = 0;
    const vec3_t origin = ED_Vec(ed, FIELD_ORIGIN);
    const vec3_t angles = ED_Vec(ed, FIELD_ANGLES);
    // A drift of 0.05 from the baseline is not sent; angles, in contrast, are compared exactly.
    if (Moved(origin[0], base.origin[0])) bits |= EU_ORIGIN1;
    if (Moved(origin[1], base.origin[1])) bits |= EU_ORIGIN2;
    if (Moved(origin[2], base.origin[2])) bits |= EU_ORIGIN3;
    if (angles[0] != base.angles[0]) bits |= EU_ANGLE1;
    if (angles[1] != base.angles[1]) bits |= EU_ANGLE2;
    if (angles[2] != base.angles[2]) bits |= EU_ANGLE3;
    if (Truncated(ed, FIELD_MOVETYPE) == 4) bits |= EU_STEP;
    if (Truncated(ed, FIELD_COLORMAP) != base.colormap) bits |= EU_COLORMAP;
    if (Truncated(ed, FIELD_SKIN) != base.skin) bits |= EU_SKIN;
    if (Truncated(ed, FIELD_FRAME) != base.frame) bits |= EU_FRAME;
    if (Truncated(ed, FIELD_MODELINDEX) != base.modelindex) bits |= EU_MODEL;
    if ((effects ^ base.effects) & sv.pr_effectsmask) bits |= EU_EFFECTS;
    return bits;
}

uint32_t ExtendedBits(edict_t* ed, const entitystate_t& base, uint32_t bits) {
    if (sv.protocol == PROTOCOL_BASEKORVA) return bits;
    if (ed->alpha != base.alpha) bits |= EU_ALPHA;
    // The high byte goes only with the low one: frame 300 is 0x12C, sent as 0x2C and later 0x01.
    if ((bits & EU_FRAME) && (Truncated(ed, FIELD_FRAME) & 0xFF00)) bits |= EU_FRAME2;
    if ((bits & EU_MODEL) && (Truncated(ed, FIELD_MODELINDEX) & 0xFF00)) bits |= EU_MODEL2;
    if (ed->sendinterval != 0) bits |= EU_LERPFINISH;
    // These tests look at the bits set above, so they come after them; a bit in the fourth byte
    // raises both.
    if (bits >= 0x10000) bits |= EU_EXTEND1;
    if (bits >= 0x1000000) bits |= EU_EXTEND2;
    return bits;
}

void WriteRecord(sizebuf_t* msg, edict_t* ed, int number, uint32_t bits, uint32_t effects) {
    const uint32_t flags = sv.protocolflags;
    // Fields carry no tags, so the reader depends on this exact order, with origins and angles
    // interleaved and the high bytes after them.
    MSG_WriteByte(msg, static_cast<int>((bits & 0xFF) | EU_SIGNAL));
    if (bits & EU_MOREBITS) MSG_WriteByte(msg, static_cast<int>((bits >> 8) & 0xFF));
    if (bits & EU_EXTEND1) MSG_WriteByte(msg, static_cast<int>((bits >> 16) & 0xFF));
    if (bits & EU_EXTEND2) MSG_WriteByte(msg, static_cast<int>(bits >> 24));
    if (bits & EU_LONGENTITY)
        MSG_WriteShort(msg, number);
    else
        MSG_WriteByte(msg, number);
    if (bits & EU_MODEL) MSG_WriteByte(msg, Truncated(ed, FIELD_MODELINDEX));
    if (bits & EU_FRAME) MSG_WriteByte(msg, Truncated(ed, FIELD_FRAME));
    if (bits & EU_COLORMAP) MSG_WriteByte(msg, Truncated(ed, FIELD_COLORMAP));
    if (bits & EU_SKIN) MSG_WriteByte(msg, Truncated(ed, FIELD_SKIN));
    if (bits & EU_EFFECTS) MSG_WriteByte(msg, static_cast<int>(effects & sv.pr_effectsmask));
    const vec3_t origin = ED_Vec(ed, FIELD_ORIGIN);
    const vec3_t angles = ED_Vec(ed, FIELD_ANGLES);
    if (bits & EU_ORIGIN1) MSG_WriteCoord(msg, origin[0], flags);
    if (bits & EU_ANGLE1) MSG_WriteAngle(msg, angles[0], flags);
    if (bits & EU_ORIGIN2) MSG_WriteCoord(msg, origin[1], flags);
    if (bits & EU_ANGLE2) MSG_WriteAngle(msg, angles[1], flags);
    if (bits & EU_ORIGIN3) MSG_WriteCoord(msg, origin[2], flags);
    if (bits & EU_ANGLE3) MSG_WriteAngle(msg, angles[2], flags);
    if (bits & EU_ALPHA) MSG_WriteByte(msg, ed->alpha);
    if (bits & EU_FRAME2) MSG_WriteByte(msg, Truncated(ed, FIELD_FRAME) >> 8);
    if (bits & EU_MODEL2) MSG_WriteByte(msg, Truncated(ed, FIELD_MODELINDEX) >> 8);
    if (bits & EU_LERPFINISH) {
        // The time left until the next think, in 1/255 s: 0.2 s is written as 51.
        const float left = ED_Float(ed, FIELD_NEXTTHINK) - static_cast<float>(sv.kcvm.time);
        MSG_WriteByte(msg, FloatToInt<int32_t>(std::round(left * 255.0f)));
    }
}

// Writes one entity; false when the datagram is full.
bool WriteEntity(sizebuf_t* msg, int room, edict_t* ed, int number) {
    // Checked before anything is written, so no record is cut off: with a room of 1000, a size of
    // 961 still passes and 962 does not.
    if (msg->cursize + WORST_RECORD > room) {
        if (realtime - overflow_noticed > OVERFLOW_NOTICE_INTERVAL) {
            Con_Printf("Packet overflow!\n");
            overflow_noticed = realtime;
        }
        return false;
    }
    entitystate_t base;
    std::memcpy(&base, ed->baseline, sizeof base);
    const uint32_t effects = static_cast<uint32_t>(Truncated(ed, FIELD_EFFECTS));
    uint32_t bits = BaselineBits(ed, base, effects);
    const int alpha_slot = sv.kcvm.fields.alpha;
    // The edict's alpha has to be renewed before ExtendedBits compares it with the baseline.
    if (alpha_slot >= 0) ed->alpha = SV_EncodeAlpha(ED_Float(ed, alpha_slot));
    // Alpha 1 is the lowest encoded opacity; without effects the entity is skipped, and true lets
    // the walk go on.
    if (ed->alpha == 1 && (effects & sv.pr_effectsmask) == 0) return true;
    bits = ExtendedBits(ed, base, bits);
    if (number >= 256) bits |= EU_LONGENTITY;
    // Decided last, since the bits added just above can be what makes a second flag byte
    // necessary.
    if (bits >= 0x100) bits |= EU_MOREBITS;
    WriteRecord(msg, ed, number, bits, effects);
    return true;
}

void RecordPacketSize(const sizebuf_t* msg) {
    // The old peak is tested before it is raised, so further large packets do not repeat the
    // warning while the peak stands.
    if (msg->cursize > STANDARD_PACKET && dev_peakstats.packetsize <= STANDARD_PACKET)
        Con_DWarning("%i byte packet exceeds standard limit of %i (max = %d).\n", msg->cursize, STANDARD_PACKET,
                     msg->maxsize);
    dev_stats.packetsize = msg->cursize;
    if (msg->cursize > dev_peakstats.packetsize) dev_peakstats.packetsize = msg->cursize;
}

}  // namespace

vec3_t SV_ClientEye(const svclient_t* client) {
    edict_t* ed = client->edict;
    const vec3_t origin = ED_Vec(ed, FIELD_ORIGIN);
    const vec3_t offset = ED_Vec(ed, FIELD_VIEW_OFS);
    return vec3_t{{origin[0] + offset[0], origin[1] + offset[1], origin[2] + offset[2]}};
}

void SV_WriteVisibleEntities(svclient_t* client, sizebuf_t* msg) {
    // Holds back the bytes already waiting in the client's own buffer and in the shared datagram.
    const int room = msg->maxsize - client->unreliable.cursize - sv.shared_datagram.cursize;
    const uint8_t* pvs = SV_FatPVS(SV_ClientEye(client), sv.kcvm.worldmodel);
    int end = sv.kcvm.num_edicts;
    if (static_cast<uint32_t>(end) > client->limit_entities) end = static_cast<int>(client->limit_entities);
    for (int n = 1; n < end; ++n) {
        edict_t* ed = EDICT_NUM(n);
        if (ed->free && ed != client->edict) continue;
        if (!Taken(client, ed, pvs)) continue;
        // The first record without room ends the walk, so on overflow the higher-numbered entities
        // are left out.
        if (!WriteEntity(msg, room, ed, n)) break;
    }
    RecordPacketSize(msg);
}
