/*
 * Decodes entity updates from the network message into whole entity states. CL_ReadDeltaEntry
 * reads an entity number with its remove and end marks; CL_ReadEntityDelta reads the bits word,
 * picks the state to start from and lets the helpers overwrite the fields whose bits are set. The
 * data carries no tags or lengths of its own, so the helpers must run in wire order, and fields
 * this client does not use still have to be stepped over. Running out of data shows in
 * `msg_badread`, which the caller of CL_ReadEntityDelta has to test.
 */
#include "client/entity_deltas.h"

#include "client/local_server.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/message.h"
#include "core/protocol.h"
#include "vm/edict.h"
#include "vm/kcvm.h"
#include "vm/progs.h"
#include "vm/vm_strings.h"

namespace {

// Wire bits that only other servers send: this client skips their data.
constexpr uint32_t UF_SKIPPED2 = 0x2000;
constexpr uint32_t UF_BONEDATA = 0x40000;
constexpr uint32_t UF_SKIPPED8 = 0x80000;
constexpr uint32_t UF_SKIPPED20 = 0x200000;
constexpr uint32_t UF_SKIPPED200 = 0x2000000;
constexpr uint32_t UF_SKIPPED400 = 0x4000000;
constexpr uint32_t UF_SKIPPED800 = 0x8000000;
constexpr uint32_t UF_SKIPPED1000 = 0x10000000;

// A bits byte that is missing reads as 0, so that a short message cannot make up bits: the fields that
// follow then fail to read and leave the bad-read flag for the caller.
uint32_t ReadBitsByte() {
    const int value = MSG_ReadByte();
    return value < 0 ? 0 : static_cast<uint32_t>(value);
}

// Each extend bit is tested on the bits gathered so far, so the bytes must be read in this order.
// A missing byte adds no bits.
uint32_t ReadBits() {
    uint32_t bits = ReadBitsByte();
    if (bits & UF_EXTEND1) bits |= ReadBitsByte() << 8;
    if (bits & UF_EXTEND2) bits |= ReadBitsByte() << 16;
    if (bits & UF_EXTEND3) bits |= ReadBitsByte() << 24;
    return bits;
}

// A zero or negative count skips nothing, and the loop stops at the first failed read, so a large
// count in a short message costs no time.
void Skip(int bytes) {
    for (int i = 0; i < bytes && !msg_badread; ++i) MSG_ReadByte();
}

// UF_16BIT widens the field from one byte to two. A failed read gives 65535 here, with the
// bad-read flag set.
uint16_t ReadSmall(uint32_t bits) {
    if (bits & UF_16BIT) return static_cast<uint16_t>(MSG_ReadShort());
    return static_cast<uint16_t>(MSG_ReadByte());
}

// With the server in this program, the message names what the server has in that slot.
void ReportNewEntity(int entnum) {
    if (!CL_LocalServerActive()) {
        Con_DPrintf("New entity %i without reset\n", entnum);
        return;
    }
    const auto report = [entnum] {
        edict_t* ed = EDICT_NUM(entnum);
        Con_DPrintf("New entity %i(%s / %s) without reset\n", entnum, PR_GetString(ED_Int(ed, FIELD_CLASSNAME)),
                    PR_GetString(ED_Int(ed, FIELD_MODEL)));
    };
    // Read inside the server's own tick (a test's, or a demo's replay) the server's program is already active.
    if (pr_current_vm == CL_LocalServerVM()) {
        report();
        return;
    }
    ActiveKCVM active(CL_LocalServerVM());
    report();
}

// Chooses what the delta is applied to: the baseline after a reset, else the previous state, else
// the null state with a debug report. A reset wins even when a previous state exists. The result
// is a reference into the caller's data or the shared null state, so it is to be copied and not
// changed.
const entitystate_t& StartState(int entnum, uint32_t bits, const entitystate_t* previous, const entitystate_t& base) {
    if (bits & UF_RESET) return base;
    if (previous) return *previous;
    ReportNewEntity(entnum);
    return nullentitystate;
}

void ReadAngles(uint32_t bits, entitystate_t* state, uint32_t extensions2, uint32_t protocolflags) {
    // Angles are 16 bits wide only when the update has a prediction block and PEXT2_PREDINFO was
    // not negotiated.
    const bool wide = (bits & UF_PREDINFO) && !(extensions2 & PEXT2_PREDINFO);
    const auto read = [&] { return wide ? MSG_ReadAngle16(protocolflags) : MSG_ReadAngle(protocolflags); };
    if (bits & UF_ANGLESXZ) {
        // Angles 0 and 2 share a bit and come before angle 1 on the wire.
        state->angles[0] = read();
        state->angles[2] = read();
    }
    if (bits & UF_ANGLESY) state->angles[1] = read();
}

// The two bits together choose the width: both mean 4 bytes, UF_EFFECTS2 alone 2, UF_EFFECTS alone
// 1, and neither keeps the starting value. The unsigned casts stop sign extension, which would
// turn a 16-bit 0x8000 into 0xFFFF8000.
void ReadEffects(uint32_t bits, entitystate_t* state) {
    const uint32_t width = bits & (UF_EFFECTS | UF_EFFECTS2);
    if (width == (UF_EFFECTS | UF_EFFECTS2)) {
        state->effects = static_cast<uint32_t>(MSG_ReadLong());
    } else if (width == UF_EFFECTS2) {
        state->effects = static_cast<uint16_t>(MSG_ReadShort());
    } else if (width == UF_EFFECTS) {
        state->effects = static_cast<uint8_t>(MSG_ReadByte());
    }
}

void ReadPrediction(uint32_t bits, entitystate_t* state, uint32_t extensions2) {
    const int predbits = MSG_ReadByte();
    if (predbits < 0) return;
    // Each of the three low bits announces a 2-byte field that is not used here.
    for (const int skipped : {0x01, 0x02, 0x04}) {
        if (predbits & skipped) Skip(2);
    }
    if (predbits & UFP_MOVETYPE) state->predict_movetype = static_cast<uint8_t>(MSG_ReadByte());
    if (predbits & UFP_VELOCITYXY) {
        state->velocity[0] = static_cast<int16_t>(MSG_ReadShort());
        state->velocity[1] = static_cast<int16_t>(MSG_ReadShort());
    }
    if (predbits & UFP_VELOCITYZ) state->velocity[2] = static_cast<int16_t>(MSG_ReadShort());
    if (predbits & 0x40) Skip(1);
    // The size behind this bit depends on the negotiated extension. Without it, one byte follows,
    // and a second if the first has its top bit set; with it, 4 and 2 bytes follow for the angle
    // bits of the main word, 6 when both are set.
    if (predbits & 0x80) {
        if (!(extensions2 & PEXT2_PREDINFO)) {
            if (MSG_ReadByte() & 0x80) Skip(1);
        } else {
            if (bits & UF_ANGLESXZ) Skip(4);
            if (bits & UF_ANGLESY) Skip(2);
        }
    }
}

void SkipBoneData() {
    const int flags = MSG_ReadByte();
    if (flags < 0) return;
    // The size of the data behind these flags is not known here, so reading could not go on at the
    // right byte.
    if (flags & 0x3F) Host_EndGame("unsupported entity delta info\n");
    // The count byte is followed by seven 16-bit values for each item: a count of 3 skips 42
    // bytes.
    if (flags & 0x80) Skip(MSG_ReadByte() * 7 * 2);
    if (flags & 0x40) Skip(3);
}

void ReadTrail(entitystate_t* state) {
    const auto trail = static_cast<uint16_t>(MSG_ReadShort());
    // The top bit of the first word announces a second one. The words 0x8005 and 0x0007 give trail
    // effect 5 and emit effect 7; without the second word the emit effect becomes 0.
    const uint16_t emit = (trail & 0x8000) ? static_cast<uint16_t>(MSG_ReadShort()) : 0;
    // Indexes past the client's effect list name no effect.
    const auto effect = [](uint16_t word) { return static_cast<uint16_t>((word & 0x3FFF) > 2047 ? 0 : word & 0x3FFF); };
    state->traileffectnum = effect(trail);
    state->emiteffectnum = effect(emit);
}

void ReadLookFields(uint32_t bits, entitystate_t* state, uint32_t extensions2) {
    if (bits & UF_MODEL) state->modelindex = ReadSmall(bits);
    if (bits & UF_SKIN) {
        state->skin = static_cast<uint8_t>(MSG_ReadByte());
        // A wide skin number keeps its first byte and drops the second.
        if (bits & UF_16BIT) Skip(1);
    }
    if (bits & UF_COLORMAP) state->colormap = static_cast<uint8_t>(MSG_ReadByte());
    if (bits & UF_SKIPPED2) Skip(2);
    if (bits & UF_FLAGS) state->entflags = static_cast<uint8_t>(MSG_ReadByte());
    if (bits & UF_ALPHA) state->alpha = static_cast<uint8_t>(MSG_ReadByte() + 1);  // 255 is the default 0
    if (bits & UF_SCALE) state->scale = static_cast<uint8_t>(MSG_ReadByte());
    if (bits & UF_BONEDATA) SkipBoneData();
    if (bits & UF_SKIPPED8) {
        // The low three bits at their maximum of 7 announce one more byte.
        if ((MSG_ReadByte() & 7) == 7) Skip(1);
    }
    if (bits & UF_TAGINFO) {
        state->tag_entity = static_cast<uint16_t>(MSG_ReadEntity(extensions2));
        state->tag_index = static_cast<uint8_t>(MSG_ReadByte());
    }
    if (bits & UF_SKIPPED20) Skip(4 * 2 + 2);
    if (bits & UF_TRAILEFFECT) ReadTrail(state);
    if (bits & UF_COLORMOD) {
        for (uint8_t& channel : state->colormod) channel = static_cast<uint8_t>(MSG_ReadByte());
    }
}

void SkipLateFields(uint32_t bits) {
    if (bits & UF_SKIPPED200) Skip(5);
    if (bits & UF_SKIPPED400) Skip(1);
    if (bits & UF_SKIPPED800) Skip((bits & UF_16BIT) ? 2 : 1);
    if (bits & UF_SKIPPED1000) Skip(2);
    // These bits have no known field size, so they end the game instead of leaving the rest of the
    // message misread.
    if (bits & UF_UNUSED2) Host_EndGame("UF_UNUSED2 bit\n");
    if (bits & UF_UNUSED1) Host_EndGame("UF_UNUSED1 bit\n");
}

}  // namespace

// Fills the whole of `state`, not just the changed fields, and returns the bits so that the caller
// can see what the update carried. `previous` may be null for an entity without an earlier state.
uint32_t CL_ReadEntityDelta(int entnum, entitystate_t* state, const entitystate_t* previous, const entitystate_t& base,
                            uint32_t extensions2, uint32_t protocolflags, bool trace) {
    const uint32_t bits = ReadBits();
    if (trace) Con_SafePrintf("%3i:     Update %4i 0x%x\n", msg_readcount, entnum, bits);
    *state = StartState(entnum, bits, previous, base);

    if (bits & UF_FRAME) state->frame = ReadSmall(bits);
    if (bits & UF_ORIGINXY) {
        state->origin[0] = MSG_ReadCoord(protocolflags);
        state->origin[1] = MSG_ReadCoord(protocolflags);
    }
    if (bits & UF_ORIGINZ) state->origin[2] = MSG_ReadCoord(protocolflags);
    ReadAngles(bits, state, extensions2, protocolflags);
    ReadEffects(bits, state);
    // Velocity is only ever current: a delta without a prediction block stops the entity.
    state->velocity = {0, 0, 0};
    if (bits & UF_PREDINFO) ReadPrediction(bits, state, extensions2);
    ReadLookFields(bits, state, extensions2);
    SkipLateFields(bits);
    return bits;
}

deltaentry_t CL_ReadDeltaEntry() {
    const int word = MSG_ReadShort();
    // A failed read is returned as an end entry, so a loop over the entries stops instead of
    // running on.
    if (msg_badread) return {0, false, true};
    deltaentry_t entry = {word & 0x3FFF, (word & 0x8000) != 0, false};
    if (word & 0x4000) {
        const int high = MSG_ReadByte();
        if (msg_badread) return {0, false, true};
        // The extra byte supplies the bits above the low 14: a word of 0x4001 followed by 2 gives
        // entity 1 + 32768 = 32769.
        entry.entnum += high << 14;
    }
    // Entity 0 ends the list only without the remove mark; 0x8000 is the removal of entity 0.
    entry.end = entry.entnum == 0 && !entry.remove;
    return entry;
}
