/*
 * Narrows an edict's script fields to the small integers of a network state. SV_BuildEntityState
 * clears the state first, then copies the fixed fields and leaves the optional ones to SetLook and
 * SetAttachment. An optional field's offset comes from the active instance and is negative when
 * the program lacks it, so the edict must belong to that instance.
 */
#include "server/entity_state.h"

#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "server/edict_fields.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"

namespace {

// Goes through a 32-bit integer and keeps the low bits: 2.9 becomes 2, and -1 as a byte becomes
// 255.
template <typename T>
T Truncated(edict_t* ed, int slot) {
    return static_cast<T>(FloatToInt<int32_t>(ED_Float(ed, slot)));
}

void SetLook(edict_t* ed, const kcenginefields_t& f, entitystate_t* state) {
    state->scale = 16;
    // Scale travels in sixteenths, so 1.5 becomes 24. A script value of 0 counts as unset and
    // keeps 16, normal size.
    if (f.scale >= 0 && ED_Float(ed, f.scale) != 0)
        state->scale = static_cast<uint8_t>(FloatToInt<int32_t>(ED_Float(ed, f.scale) * 16));
    state->alpha = f.alpha >= 0 ? SV_EncodeAlpha(ED_Float(ed, f.alpha)) : ed->alpha;
    state->colormod = {32, 32, 32};
    if (f.colormod >= 0) {
        const vec3_t mod = ED_Vec(ed, f.colormod);
        // Only an all-zero colour counts as unset; 32 stands for 1.0, so (1, 0.5, 0) becomes 32,
        // 16, 0.
        if (mod[0] != 0 || mod[1] != 0 || mod[2] != 0)
            for (int c = 0; c < 3; ++c) state->colormod[c] = static_cast<uint8_t>(FloatToInt<int32_t>(mod[c] * 32));
    }
    if (f.traileffectnum >= 0) state->traileffectnum = Truncated<uint16_t>(ed, f.traileffectnum);
    if (f.emiteffectnum >= 0) state->emiteffectnum = Truncated<uint16_t>(ed, f.emiteffectnum);
}

void SetAttachment(edict_t* ed, const kcenginefields_t& f, entitystate_t* state) {
    if (f.tag_entity >= 0 && ED_Int(ed, f.tag_entity) != 0) {
        uint32_t number = 0;
        if (!PR_EntityNumber(pr_current_vm, static_cast<uint32_t>(ED_Int(ed, f.tag_entity)), &number))
            Host_Error("NUM_FOR_EDICT: bad pointer");
        state->tag_entity = static_cast<uint16_t>(number);
    }
    if (f.tag_index >= 0) state->tag_index = Truncated<uint8_t>(ed, f.tag_index);
}

}  // namespace

uint8_t SV_EncodeAlpha(float alpha) {
    if (alpha == 0) return 0;
    float scaled = std::round(alpha * 254.0f + 1.0f);
    // Written as a negation so that NaN also ends at 1. In range, 0.5 gives 128 and 1 gives 255.
    if (!(scaled >= 1.0f)) scaled = 1.0f;
    if (scaled > 255.0f) scaled = 255.0f;
    return static_cast<uint8_t>(FloatToInt<int>(scaled));
}

void SV_BuildEntityState(edict_t* ed, entitystate_t* state) {
    const kcenginefields_t& f = pr_current_vm->fields;
    *state = {};
    const vec3_t origin = ED_Vec(ed, FIELD_ORIGIN);
    const vec3_t angles = ED_Vec(ed, FIELD_ANGLES);
    for (int c = 0; c < 3; ++c) {
        state->origin[c] = origin[c];
        state->angles[c] = angles[c];
    }
    state->modelindex = Truncated<uint16_t>(ed, FIELD_MODELINDEX);
    state->frame = Truncated<uint16_t>(ed, FIELD_FRAME);
    state->colormap = Truncated<uint8_t>(ed, FIELD_COLORMAP);
    state->skin = Truncated<uint8_t>(ed, FIELD_SKIN);
    SetLook(ed, f, state);
    SetAttachment(ed, f, state);
    uint32_t effects = static_cast<uint32_t>(FloatToInt<int32_t>(ED_Float(ed, FIELD_EFFECTS))) & sv.pr_effectsmask;
    // The model flags take bits 24-31 and are added after the mask, which therefore can't remove
    // them.
    if (f.modelflags >= 0) effects |= static_cast<uint32_t>(FloatToInt<int32_t>(ED_Float(ed, f.modelflags))) << 24;
    state->effects = effects;
    const int movetype = FloatToInt<int>(ED_Float(ed, FIELD_MOVETYPE));
    if (movetype == 0 || movetype == 4) state->entflags |= EFL_STEP;
}
