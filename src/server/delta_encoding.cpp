/*
 * Compares two entity states into a word of change bits, and turns such a word plus a state into
 * the bytes of a record. The two halves are separate calls, so a caller can merge bits from
 * several comparisons and write them later with newer values. The writer first settles the word,
 * as widths and extend flags depend on the values, and only then emits it, followed by the fields
 * it names. Nothing is kept between calls.
 */
#include "server/delta_encoding.h"

#include "core/protocol.h"

namespace {

constexpr uint32_t UF_NEVERSENT = 0x40000;

bool AnyNonZero(const std::array<int16_t, 3>& v) {
    return v[0] != 0 || v[1] != 0 || v[2] != 0;
}

uint32_t MovementBits(const entitystate_t& from, const entitystate_t& to) {
    uint32_t bits = 0;
    if (from.predict_movetype != to.predict_movetype) bits |= UF_PREDINFO | UF_MOVETYPE;
    // Looks at the new velocity alone, not at a change, so a moving entity carries a prediction
    // block in each delta computed here, even at constant speed.
    if (AnyNonZero(to.velocity)) bits |= UF_PREDINFO;
    // The client extrapolated from the old velocity: correct its origin along with the new prediction.
    if ((bits & UF_PREDINFO) && AnyNonZero(from.velocity)) bits |= UF_ORIGINXY | UF_ORIGINZ;
    // Exact comparisons: a NaN always counts as a change.
    if (from.origin[0] != to.origin[0] || from.origin[1] != to.origin[1]) bits |= UF_ORIGINXY;
    if (from.origin[2] != to.origin[2]) bits |= UF_ORIGINZ;
    if (from.angles[0] != to.angles[0] || from.angles[2] != to.angles[2]) bits |= UF_ANGLESXZ;
    if (from.angles[1] != to.angles[1]) bits |= UF_ANGLESY;
    return bits;
}

uint32_t LookBits(const entitystate_t& from, const entitystate_t& to) {
    uint32_t bits = 0;
    if (from.modelindex != to.modelindex) bits |= UF_MODEL;
    if (from.frame != to.frame) bits |= UF_FRAME;
    if (from.skin != to.skin) bits |= UF_SKIN;
    if (from.colormap != to.colormap) bits |= UF_COLORMAP;
    if (from.effects != to.effects) bits |= UF_EFFECTS;
    if (from.entflags != to.entflags) bits |= UF_FLAGS;
    if (from.scale != to.scale) bits |= UF_SCALE;
    if (from.alpha != to.alpha) bits |= UF_ALPHA;
    if (from.colormod != to.colormod) bits |= UF_COLORMOD;
    if (from.tag_entity != to.tag_entity || from.tag_index != to.tag_index) bits |= UF_TAGINFO;
    if (from.traileffectnum != to.traileffectnum || from.emiteffectnum != to.emiteffectnum) bits |= UF_TRAILEFFECT;
    return bits;
}

// Effects go in the narrowest of byte, int16 and int32 that holds them.
uint32_t EffectsWidthBits(uint32_t bits, uint32_t effects) {
    if (!(bits & UF_EFFECTS)) return bits;
    // For example 0x12345 sets both flags and goes as four bytes, 0x0100 sets only UF_EFFECTS2 for
    // two, and 0x80 only UF_EFFECTS for one.
    if (effects > 0xFFFF) return bits | UF_EFFECTS | UF_EFFECTS2;
    if (effects & 0xFF00) return (bits & ~UF_EFFECTS) | UF_EFFECTS2;
    return bits & ~UF_EFFECTS2;
}

uint32_t ExtendBits(uint32_t bits) {
    // Runs from the highest byte down because an extend flag can itself lie in a byte after the
    // first, and that byte then needs its own flag.
    if (bits & 0xFF000000) bits |= UF_EXTEND3;
    if (bits & 0x00FF0000) bits |= UF_EXTEND2;
    if (bits & 0x0000FF00) bits |= UF_EXTEND1;
    return bits;
}

void WriteBits(sizebuf_t* msg, uint32_t bits) {
    MSG_WriteByte(msg, static_cast<int>(bits & 0xFF));
    if (bits & UF_EXTEND1) MSG_WriteByte(msg, static_cast<int>((bits >> 8) & 0xFF));
    if (bits & UF_EXTEND2) MSG_WriteByte(msg, static_cast<int>((bits >> 16) & 0xFF));
    if (bits & UF_EXTEND3) MSG_WriteByte(msg, static_cast<int>(bits >> 24));
}

void WriteSmall(sizebuf_t* msg, uint32_t bits, int value) {
    // One flag sets the width of frame, model and skin together: with model 300 and frame 5, the
    // frame also takes two bytes.
    if (bits & UF_16BIT) {
        MSG_WriteShort(msg, value);
    } else {
        MSG_WriteByte(msg, value);
    }
}

void WriteAngles(sizebuf_t* msg, uint32_t bits, const entitystate_t& state, uint32_t ext2, uint32_t protocolflags) {
    // Without predinfo a predicted entity's angles go in 16 bits, as the client reads them then.
    const bool wide = (bits & UF_PREDINFO) && !(ext2 & PEXT2_PREDINFO);
    const auto write = [&](float angle) {
        if (wide) {
            MSG_WriteAngle16(msg, angle, protocolflags);
        } else {
            MSG_WriteAngle(msg, angle, protocolflags);
        }
    };
    if (bits & UF_ANGLESXZ) {
        write(state.angles[0]);
        write(state.angles[2]);
    }
    if (bits & UF_ANGLESY) write(state.angles[1]);
}

void WriteEffects(sizebuf_t* msg, uint32_t bits, uint32_t effects) {
    const uint32_t width = bits & (UF_EFFECTS | UF_EFFECTS2);
    if (width == (UF_EFFECTS | UF_EFFECTS2)) {
        MSG_WriteLong(msg, static_cast<int>(effects));
    } else if (width == UF_EFFECTS2) {
        MSG_WriteShort(msg, static_cast<int>(effects));
    } else if (width == UF_EFFECTS) {
        MSG_WriteByte(msg, static_cast<int>(effects));
    }
}

void WritePrediction(sizebuf_t* msg, uint32_t predbits, const entitystate_t& state) {
    // The velocity flags follow the state, not the delta bits: a velocity of 0, 0, 80 costs one
    // short, and a zero velocity adds none.
    if (state.velocity[0] != 0 || state.velocity[1] != 0) predbits |= UFP_VELOCITYXY;
    if (state.velocity[2] != 0) predbits |= UFP_VELOCITYZ;
    MSG_WriteByte(msg, static_cast<int>(predbits));
    if (predbits & UFP_MOVETYPE) MSG_WriteByte(msg, state.predict_movetype);
    if (predbits & UFP_VELOCITYXY) {
        MSG_WriteShort(msg, state.velocity[0]);
        MSG_WriteShort(msg, state.velocity[1]);
    }
    if (predbits & UFP_VELOCITYZ) MSG_WriteShort(msg, state.velocity[2]);
}

void WriteTrail(sizebuf_t* msg, const entitystate_t& state) {
    // Each number keeps 14 bits, which leaves the top bit free to announce the second short. Trail
    // 5 alone goes as 0x0005; with emit effect 7 it goes as 0x8005, then 7.
    const int emit = state.emiteffectnum & 0x3FFF;
    MSG_WriteShort(msg, (state.traileffectnum & 0x3FFF) | (emit ? 0x8000 : 0));
    if (emit) MSG_WriteShort(msg, emit);
}

}  // namespace

uint32_t SV_EntityDeltaBits(const entitystate_t& from, const entitystate_t& to) {
    return MovementBits(from, to) | LookBits(from, to);
}

void SV_WriteEntityDelta(uint32_t bits, const entitystate_t& state, sizebuf_t* msg, uint32_t ext2,
                         uint32_t protocolflags) {
    uint32_t predbits = 0;
    // The movetype flag moves to the prediction block's own byte. It is sent only if UF_PREDINFO
    // is set too, which MovementBits ensures.
    if (bits & UF_MOVETYPE) {
        bits &= ~UF_MOVETYPE;
        predbits |= UFP_MOVETYPE;
    }
    bits &= ~UF_NEVERSENT;
    if (((bits & UF_MODEL) && state.modelindex > 255) || ((bits & UF_FRAME) && state.frame > 255)) bits |= UF_16BIT;
    bits = ExtendBits(EffectsWidthBits(bits, state.effects));

    // The fields carry no tags of their own, so the order below is the format; moving one line
    // shifts what the reader takes for the fields after it.
    WriteBits(msg, bits);
    if (bits & UF_FRAME) WriteSmall(msg, bits, state.frame);
    if (bits & UF_ORIGINXY) {
        MSG_WriteCoord(msg, state.origin[0], protocolflags);
        MSG_WriteCoord(msg, state.origin[1], protocolflags);
    }
    if (bits & UF_ORIGINZ) MSG_WriteCoord(msg, state.origin[2], protocolflags);
    WriteAngles(msg, bits, state, ext2, protocolflags);
    WriteEffects(msg, bits, state.effects);
    if (bits & UF_PREDINFO) WritePrediction(msg, predbits, state);
    if (bits & UF_MODEL) WriteSmall(msg, bits, state.modelindex);
    if (bits & UF_SKIN) WriteSmall(msg, bits, state.skin);
    if (bits & UF_COLORMAP) MSG_WriteByte(msg, state.colormap);
    if (bits & UF_FLAGS) MSG_WriteByte(msg, state.entflags);
    if (bits & UF_ALPHA) MSG_WriteByte(msg, (state.alpha - 1) & 0xFF);  // the default 0 goes as 255
    if (bits & UF_SCALE) MSG_WriteByte(msg, state.scale);
    if (bits & UF_TAGINFO) {
        MSG_WriteEntity(msg, state.tag_entity, ext2);
        MSG_WriteByte(msg, state.tag_index);
    }
    if (bits & UF_TRAILEFFECT) WriteTrail(msg, state);
    if (bits & UF_COLORMOD) {
        for (const uint8_t channel : state.colormod) MSG_WriteByte(msg, channel);
    }
}

// Number 0 would give the same word as the 0 that ends an entity list, so it cannot open a delta.
void SV_WriteDeltaEntityNumber(sizebuf_t* msg, unsigned int entnum) {
    if (entnum < 0x4000) {
        MSG_WriteShort(msg, static_cast<int>(entnum));
        return;
    }
    // Number 40000 is 2 * 16384 + 7232: the word is 0x4000 | 0x1C40 = 0x5C40 and the byte is 2.
    MSG_WriteShort(msg, static_cast<int>((entnum & 0x3FFF) | 0x4000));
    MSG_WriteByte(msg, static_cast<int>(entnum >> 14));
}

void SV_WriteDeltaRemoval(sizebuf_t* msg, unsigned int entnum) {
    // The top bit marks a removal: 5 goes as 0x8005, and 0 as 0x8000, which differs from the end
    // word. 40000 goes as 0xDC40, then 2.
    if (entnum <= 0x3FFF) {
        MSG_WriteShort(msg, static_cast<int>(entnum | 0x8000));
        return;
    }
    MSG_WriteShort(msg, static_cast<int>((entnum & 0x3FFF) | 0xC000));
    MSG_WriteByte(msg, static_cast<int>(entnum >> 14));
}
