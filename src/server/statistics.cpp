/*
 * Gathers a client's statistics from its edict and the script's custom list, and sends the ones
 * that changed. SV_BuildClientStats fills a fresh table, NoteChanges compares it with the client's
 * stored copy and marks differences as pending, and the writer then takes pending bits as long as
 * the message has room. Each statistic written is also noted in the datagram's frame, so that a
 * lost frame can be sent again. The server's script instance must be current, since globals,
 * fields and strings are read through it.
 */
#include "server/statistics.h"

#include <cstdlib>
#include <cstring>

#include "core/errors.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "net/net.h"
#include "server/client_data.h"
#include "server/delta_frames.h"
#include "server/edict_fields.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"

namespace {

enum : int {
    STAT_HEALTH = 0,
    STAT_WEAPONMODELI = 2,
    STAT_AMMO = 3,
    STAT_ARMOR = 4,
    STAT_WEAPONFRAME = 5,
    STAT_SHELLS = 6,
    STAT_ACTIVEWEAPON = 10,
    STAT_ITEMS = 15,
    STAT_VIEWHEIGHT = 16,
    STAT_VIEWZOOM = 21,
    STAT_IDEALPITCH = 25,
    STAT_PUNCHANGLE_X = 26,
};

void SetBit(std::array<uint32_t, 8>& set, int i) {
    // The index splits into a word and a bit: 70 is bit 6 of word 2. Eight words cover 0 to 255.
    set[static_cast<size_t>(i) >> 5] |= 1u << (i & 31);
}
bool TakeBit(std::array<uint32_t, 8>& set, int i) {
    const uint32_t mask = 1u << (i & 31);
    uint32_t& word = set[static_cast<size_t>(i) >> 5];
    // Taking a bit clears it, so a caller must be ready to write the statistic at once.
    if (!(word & mask)) return false;
    word &= ~mask;
    return true;
}

void FixedStats(svclient_t* client, clientstats_t* out) {
    edict_t* ed = client->edict;
    out->f[STAT_HEALTH] = ED_Float(ed, FIELD_HEALTH);
    out->i[STAT_WEAPONMODELI] = SV_WeaponModelIndex(client);
    out->f[STAT_AMMO] = ED_Float(ed, FIELD_CURRENTAMMO);
    out->f[STAT_ARMOR] = ED_Float(ed, FIELD_ARMORVALUE);
    out->f[STAT_WEAPONFRAME] = ED_Float(ed, FIELD_WEAPONFRAME);
    const int ammo[] = {FIELD_AMMO_SHELLS, FIELD_AMMO_NAILS, FIELD_AMMO_ROCKETS, FIELD_AMMO_CELLS};
    for (int i = 0; i < 4; ++i) out->f[STAT_SHELLS + i] = ED_Float(ed, ammo[i]);
    out->f[STAT_ACTIVEWEAPON] = ED_Float(ed, FIELD_WEAPON);
    const int zoom = pr_current_vm->fields.viewzoom;
    // The field is optional, and a negative offset means the script has none. A zoom of 0.5 gives
    // 127.5, while 0.001 would give 0.255 and is raised to 1, which keeps it apart from the 0 of
    // an unset zoom.
    if (zoom >= 0 && ED_Float(ed, zoom) != 0) {
        const float scaled = ED_Float(ed, zoom) * 255;
        out->f[STAT_VIEWZOOM] = scaled < 1 ? 1 : scaled;
    }
    // The remaining values are filled in only for clients with the prediction extension; for
    // others they stay 0.
    if (!(client->ext2_flags & PEXT2_PREDINFO)) return;
    out->f[STAT_VIEWHEIGHT] = ED_Vec(ed, FIELD_VIEW_OFS)[2];
    out->f[STAT_IDEALPITCH] = ED_Float(ed, FIELD_IDEALPITCH);
    const vec3_t punch = ED_Vec(ed, FIELD_PUNCHANGLE);
    for (int c = 0; c < 3; ++c) out->f[STAT_PUNCHANGLE_X + c] = punch[c];
    out->i[STAT_ITEMS] = SV_ItemsWord(ed);
}

void CustomStat(svclient_t* client, const customstat_t& stat, clientstats_t* out) {
    const kcvalue_t* value;
    if (stat.global >= 0)
        value = &pr_globals[stat.global];
    else if (stat.field >= 0)
        value = &ED_Fields(client->edict)[stat.field];
    else
        return;
    const int index = stat.index;
    if (index < 0 || index >= MAX_STATS) return;
    switch (stat.kind) {
        // Only the pointer is kept here; NoteChanges makes the lasting copy.
        case EV_STRING: out->s[index] = PR_GetString(value->i); break;
        case EV_FLOAT: out->f[index] = value->f; break;
        case EV_VECTOR:
            // A vector fills three neighbouring statistics, cut short at the end of the table.
            for (int c = 0; c < 3 && index + c < MAX_STATS; ++c) out->f[index + c] = value[c].f;
            break;
        case EV_ENTITY: {
            uint32_t number = 0;
            if (!PR_EntityNumber(pr_current_vm, static_cast<uint32_t>(value->i), &number))
                Host_Error("NUM_FOR_EDICT: bad pointer");
            out->i[index] = static_cast<int32_t>(number);
            break;
        }
        case EV_INTEGER: out->i[index] = value->i; break;
        default: break;
    }
}

// Takes the datagram's frame slot for the statistics, first resending the frame it held 64 datagrams ago when
// that one was never acknowledged.
entityframe_t* ClaimFrame(svclient_t* client) {
    if (!client->frame_ring || !client->connection) return nullptr;
    const int32_t sequence = static_cast<int32_t>(client->connection->unreliableSendSeq);
    entityframe_t* frame = SV_FrameSlot(client, sequence);
    if (frame->sequence == sequence - ENTITY_FRAMES) SV_ResendLostFrame(client, sequence - ENTITY_FRAMES);
    // A slot that already bears this sequence keeps its contents, so a second claim for the same
    // datagram loses nothing.
    if (frame->sequence != sequence) {
        frame->sequence = sequence;
        frame->count = 0;
        frame->stats = {};
        frame->strstats = {};
    }
    return frame;
}

// Floats compare exactly, so a NaN always counts as changed.
void NoteChanges(svclient_t* client, const clientstats_t& now, int i) {
    if (now.i[i] != client->stats_sent_i[i] || !(now.f[i] == client->stats_sent_f[i])) {
        // The stored copy is updated when the change is seen, not when it is written. A value that
        // changes twice while waiting for room is thus sent once, in its latest state.
        client->stats_sent_i[i] = now.i[i];
        client->stats_sent_f[i] = now.f[i];
        SetBit(client->stats_pending, i);
    }
    const char* text = now.s[i] ? now.s[i] : "";
    const char* sent = client->stats_sent_s[i] ? client->stats_sent_s[i] : "";
    // Null and empty count as the same text, so an unset string causes no message.
    if ((now.s[i] || client->stats_sent_s[i]) && std::strcmp(text, sent) != 0) {
        SetBit(client->strstats_pending, i);
        std::free(client->stats_sent_s[i]);
        // The client owns this copy, hence the free just before it.
        client->stats_sent_s[i] = strdup(text);
    }
}

// The largest numeric form: command, index and four bytes of value.
constexpr int NUMERIC_RECORD = 6;
constexpr int EMPTY_ENTITY_FRAME = 9;

bool Fits(const sizebuf_t* msg, int size) {
    // With a maxsize of 1400, a numeric record still fits at cursize 1385: 1385 + 6 + 9 = 1400.
    return msg->cursize + size + EMPTY_ENTITY_FRAME <= msg->maxsize;
}

void WriteNumeric(sizebuf_t* msg, int i, int32_t ivalue, float fvalue) {
    // Picks the shortest form that loses nothing. 100.0 goes as a byte, 300 and -1 as a long, and
    // 12.5 as a float. An `fvalue` of 0 marks a true integer, so `ivalue` is sent.
    if (static_cast<double>(fvalue) == static_cast<double>(ivalue) || fvalue == 0) {
        if (ivalue >= 0 && ivalue <= 255) {
            MSG_WriteByte(msg, svcrx_updatestatbyte);
            MSG_WriteByte(msg, i);
            MSG_WriteByte(msg, ivalue);
        } else {
            MSG_WriteByte(msg, svc_updatestat);
            MSG_WriteByte(msg, i);
            MSG_WriteLong(msg, ivalue);
        }
        return;
    }
    MSG_WriteByte(msg, svcbru_updatestatfloat);
    MSG_WriteByte(msg, i);
    MSG_WriteFloat(msg, fvalue);
}

}  // namespace

void SV_BuildClientStats(svclient_t* client, clientstats_t* out) {
    // Clears what this build does not set, so that unset strings are null and unset numbers 0.
    std::memset(out, 0, sizeof *out);
    FixedStats(client, out);
    // Custom statistics come second, so one that shares an index and a type with a fixed one
    // replaces it.
    for (int k = 0; k < sv.num_custom_stats; ++k) CustomStat(client, sv.custom_stats[k], out);
}

void SV_WritePredictionStats(svclient_t* client, sizebuf_t* msg) {
    // Clients without replacement deltas get the first 32 statistics only.
    const int count = (client->ext2_flags & PEXT2_REPLACEMENTDELTAS) ? MAX_STATS : 32;
    // May be null, in which case statistics are still sent but not recorded for resending. It is
    // claimed before the loop so that the bits taken there have a frame to go into.
    entityframe_t* frame = ClaimFrame(client);
    clientstats_t now;
    SV_BuildClientStats(client, &now);
    for (int i = 0; i < count; ++i) {
        // A statistic is an integer, or a float whose integer part stands in for it.
        if (now.i[i] == 0)
            now.i[i] = FloatToInt<int32_t>(now.f[i]);
        else
            now.f[i] = 0;
        NoteChanges(client, now, i);
        // What does not fit waits for the next datagram, which keeps room for an empty entity frame.
        if (Fits(msg, NUMERIC_RECORD) && TakeBit(client->stats_pending, i)) {
            if (frame) SetBit(frame->stats, i);
            WriteNumeric(msg, i, client->stats_sent_i[i], client->stats_sent_f[i]);
        }
        // Fetched after NoteChanges, which may have freed and replaced the stored string.
        const char* text = client->stats_sent_s[i] ? client->stats_sent_s[i] : "";
        // The 3 covers command, index and terminator. Room is tested before the bit is taken; the
        // other way round, a string that did not fit would lose its pending mark and not be sent.
        if (Fits(msg, 3 + static_cast<int>(std::strlen(text))) && TakeBit(client->strstats_pending, i)) {
            if (frame) SetBit(frame->strstats, i);
            MSG_WriteByte(msg, svcbru_updatestatstring);
            MSG_WriteByte(msg, i);
            MSG_WriteString(msg, text);
        }
    }
}
