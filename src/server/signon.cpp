/*
 * Feeds the sign-on data to `current_client` piece by piece. SV_RunSignonStages runs one writer
 * per stage, and each reports whether it finished. A list writer that runs out of room stores the
 * first item not yet written, in signon_index or sound_resume, and the next call continues the
 * same stage from there. SV_WriteEntityBaseline encodes both the numbered baselines and the static
 * entities, so the two stages share one format.
 */
#include "server/signon.h"

#include <cstring>

#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "server/delta_encoding.h"
#include "server/server.h"
#include "vm/edict.h"

namespace {

// Room kept for one more record, so that the writers can check before each record instead of
// measuring it. With a maxsize of 8192 they stop once more than 8064 bytes are used.
constexpr int STAGE_RESERVE = 128;

// Marks the values that do not fit the classic message: model index 300 is 0x12C, so its high byte
// is set and BLF_LARGEMODEL results. Zero selects the old message, the only choice for
// PROTOCOL_BASEKORVA.
int ClassicBaselineBits(const entitystate_t& state, uint32_t protocol) {
    if (protocol == PROTOCOL_BASEKORVA) return 0;
    int bits = 0;
    if (state.modelindex & 0xFF00) bits |= BLF_LARGEMODEL;
    if (state.frame & 0xFF00) bits |= BLF_LARGEFRAME;
    if (state.alpha != 0) bits |= BLF_ALPHA;
    return bits;
}

bool Crowded(const sizebuf_t* msg) {
    return msg->cursize > msg->maxsize - STAGE_RESERVE;
}

bool Fits(const sizebuf_t* msg, int size) {
    return msg->cursize + size <= msg->maxsize;
}

// Names the server information did not carry, from `start` below `end`; the index where room ran out, or -1.
int WritePrecacheNames(const char* const* names, int start, int end, int flag) {
    sizebuf_t* msg = &current_client->reliable;
    for (int i = start; i < end; ++i) {
        if (!names[i]) continue;
        // The 4 bytes are the message type, the two-byte index and the terminator: a name of 20
        // letters needs 24.
        if (!Fits(msg, static_cast<int>(std::strlen(names[i])) + 4)) return i;
        MSG_WriteByte(msg, svcrx_precache);
        // The flag shares the short with the index and tells the lists apart: sound 5 goes out as
        // 0x8005, effect 5 as 0x4005.
        MSG_WriteShort(msg, i | flag);
        MSG_WriteString(msg, names[i]);
    }
    return -1;
}

bool SoundNames(svclient_t* client) {
    // A client without extensions gets no late names, so the stage counts as done.
    if (!client->ext2_flags) return true;
    const int resume =
        WritePrecacheNames(sv.sound_precache, client->sound_resume, static_cast<int>(client->limit_sounds), 0x8000);
    if (resume >= 0) {
        // Sounds have their own resume index because the server information may already have
        // carried the first part of the list.
        client->sound_resume = resume;
        return false;
    }
    client->sound_resume = static_cast<int32_t>(client->limit_sounds);
    return true;
}

bool EffectNames(svclient_t* client) {
    if (!client->ext2_flags) return true;
    const int resume = WritePrecacheNames(sv.particle_precache, client->signon_index, MAX_PARTICLE_EFFECTS, 0x4000);
    if (resume >= 0) {
        client->signon_index = resume;
        return false;
    }
    return true;
}

bool Baselines(svclient_t* client) {
    for (int e = client->signon_index; e < sv.kcvm.num_edicts; ++e) {
        if (Crowded(&client->reliable)) {
            client->signon_index = e;
            return false;
        }
        entitystate_t base;
        std::memcpy(&base, EDICT_NUM(e)->baseline, sizeof base);
        // A baseline equal to the null state carries no information and is left out.
        if (!ES_Identical(base, nullentitystate))
            SV_WriteEntityBaseline(&client->reliable, e, base, client->ext2_flags, sv.protocol, sv.protocolflags);
    }
    return true;
}

bool Statics(svclient_t* client) {
    for (int i = client->signon_index; i < sv.num_statics; ++i) {
        if (Crowded(&client->reliable)) {
            client->signon_index = i;
            return false;
        }
        const entitystate_t& state = sv.statics[i];
        // Skips statics whose model lies beyond the client's list, which may have been shortened
        // to make the server information fit.
        if (state.modelindex >= client->limit_models || ES_Identical(state, nullentitystate)) continue;
        SV_WriteEntityBaseline(&client->reliable, -1, state, client->ext2_flags, sv.protocol, sv.protocolflags);
    }
    return true;
}

// The level's sign-on buffer goes whole or waits.
bool SignonBuffer(svclient_t* client) {
    sizebuf_t* msg = &client->reliable;
    // The 2 bytes are for the sign-on number that follows. Nothing is stored on failure; the stage
    // is simply tried again when the buffer has emptied.
    if (msg->cursize + 2 + sv.signon_buffer.cursize >= msg->maxsize) return false;
    SZ_Write(msg, sv.signon_buffer.data, sv.signon_buffer.cursize);
    MSG_WriteByte(msg, svc_signonnum);
    MSG_WriteByte(msg, 2);
    // `spawn` is accepted only while this is 2.
    client->signon_sent = 2;
    return true;
}

bool RunStage(svclient_t* client) {
    switch (client->signon_stage) {
        case 2: return true;
        case 3: return SoundNames(client);
        case 4: return EffectNames(client);
        case 5: return Baselines(client);
        case 6: return Statics(client);
        // The index turns -1 when all sounds are written; SV_RunSignonStages then sets it back to
        // 0.
        case 7: return (client->signon_index = SV_WriteStaticSounds(client->signon_index)) == -1;
        case 8: return SignonBuffer(client);
        default: return false;
    }
}

}  // namespace

void SV_WriteEntityBaseline(sizebuf_t* msg, int number, const entitystate_t& state, uint32_t ext2, uint32_t protocol,
                            uint32_t protocolflags) {
    // With replacement deltas the state goes out as its difference from the null state. The
    // classic form below writes its fields in full.
    if (ext2 & PEXT2_REPLACEMENTDELTAS) {
        if (number >= 0) {
            MSG_WriteByte(msg, svcbru_spawnbaseline2);
            MSG_WriteShort(msg, number & 0xFFFF);
        } else {
            MSG_WriteByte(msg, svcbru_spawnstatic2);
        }
        SV_WriteEntityDelta(SV_EntityDeltaBits(nullentitystate, state), state, msg, ext2, protocolflags);
        return;
    }
    const int bits = ClassicBaselineBits(state, protocol);
    if (number >= 0) {
        // The message type tells the reader whether a byte of bits follows, so type and bits must
        // be chosen together.
        MSG_WriteByte(msg, bits ? svc_spawnbaseline2_ombr : svc_spawnbaseline);
        MSG_WriteEntity(msg, static_cast<unsigned>(number), ext2);
    } else {
        MSG_WriteByte(msg, bits ? svc_spawnstatic2_ombr : svc_spawnstatic);
    }
    if (bits) MSG_WriteByte(msg, bits);
    if (bits & BLF_LARGEMODEL)
        MSG_WriteShort(msg, state.modelindex);
    else
        MSG_WriteByte(msg, state.modelindex);
    if (bits & BLF_LARGEFRAME)
        MSG_WriteShort(msg, state.frame);
    else
        MSG_WriteByte(msg, state.frame);
    MSG_WriteByte(msg, state.colormap);
    MSG_WriteByte(msg, state.skin);
    for (int c = 0; c < 3; ++c) {
        MSG_WriteCoord(msg, state.origin[c], protocolflags);
        MSG_WriteAngle(msg, state.angles[c], protocolflags);
    }
    if (bits & BLF_ALPHA) MSG_WriteByte(msg, state.alpha);
}

int SV_WriteStaticSounds(int start) {
    svclient_t* client = current_client;
    sizebuf_t* msg = &client->reliable;
    // The index advances as soon as a sound is taken, so one skipped by the limit test is not
    // looked at again, while a return for lack of room names a sound not yet written.
    for (int i = start; i < sv.num_ambient_sounds;) {
        if (Crowded(msg)) return i;
        const ambientsound_t& sound = sv.ambient_sounds[i++];
        if (static_cast<uint32_t>(sound.soundindex) >= client->limit_sounds) continue;
        // One byte holds indexes up to 255; from 256 on the other message with a two-byte index is
        // used.
        const bool large = sound.soundindex > 255;
        MSG_WriteByte(msg, large ? svc_spawnstaticsound2_ombr : svc_spawnstaticsound);
        for (int c = 0; c < 3; ++c) MSG_WriteCoord(msg, sound.origin[c], sv.protocolflags);
        if (large)
            MSG_WriteShort(msg, sound.soundindex);
        else
            MSG_WriteByte(msg, sound.soundindex);
        MSG_WriteByte(msg, FloatToInt<int32_t>(sound.volume * 255));
        const int attenuation = FloatToInt<int32_t>(sound.attenuation * 64);
        // 4 x 64 would wrap to 0, which is heard everywhere.
        MSG_WriteByte(msg, attenuation > 255 ? 255 : attenuation);
    }
    return -1;
}

// Runs as many stages as fit in one call. A stage that does not finish keeps its number and its
// index for the next call.
void SV_RunSignonStages() {
    svclient_t* client = current_client;
    while (client->signon_stage >= 2 && client->signon_stage <= 8) {
        if (!RunStage(client)) return;
        // Reset between stages, as the next list must start at its first item.
        client->signon_index = 0;
        // After stage 8 the value drops to 1, outside the loop's range, so the data is not sent
        // twice.
        client->signon_stage = client->signon_stage == 8 ? 1 : client->signon_stage + 1;
    }
}
