// The baselines: every entity's state right after the spawn, from which its first updates are deltas.
#include <cmath>
#include <cstring>

#include "core/numbers.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/vm_strings.h"

namespace {

// An alpha field of 0 is opaque; anything else maps 0..1 onto 1..255, halves away from zero.
uint8_t EncodedAlpha(float alpha) {
    if (alpha == 0) return 0;
    float scaled = std::round(alpha * 254.0f + 1.0f);
    // Written as a negated test so that NaN also becomes 1. An alpha of 0.5 gives 128, 1 gives 255
    // and a negative one gives 1.
    if (!(scaled >= 1.0f)) scaled = 1.0f;
    if (scaled > 255.0f) scaled = 255.0f;
    return static_cast<uint8_t>(FloatToInt<int>(scaled));
}

void FillBaseline(edict_t* ed, int number) {
    entitystate_t state;
    // Starts from the stored baseline, so what is not assigned below, such as the effects, keeps
    // its value.
    std::memcpy(&state, ed->baseline, sizeof state);
    for (int i = 0; i < 3; ++i) {
        state.origin[i] = ED_Float(ed, FIELD_ORIGIN + i);
        state.angles[i] = ED_Float(ed, FIELD_ANGLES + i);
    }
    state.frame = static_cast<uint16_t>(FloatToInt<int32_t>(ED_Float(ed, FIELD_FRAME)));
    state.skin = static_cast<uint8_t>(FloatToInt<int32_t>(ED_Float(ed, FIELD_SKIN)));
    // Client slots get the player model by name, so their baseline does not depend on the model
    // the edict has now.
    if (number >= 1 && number <= svs.maxclients) {
        state.colormap = static_cast<uint8_t>(number);
        state.modelindex = static_cast<uint16_t>(SV_ModelIndex("progs/player.mdl"));
        state.alpha = 0;
    } else {
        state.colormap = 0;
        state.modelindex = static_cast<uint16_t>(SV_ModelIndex(PR_GetString(ED_Int(ed, FIELD_MODEL))));
        const int alpha_slot = sv.kcvm.fields.alpha;
        // Without an alpha field in the program the slot is negative, and the edict's own value
        // serves.
        state.alpha = alpha_slot >= 0 ? EncodedAlpha(ED_Float(ed, alpha_slot)) : ed->alpha;
    }
    std::memcpy(ed->baseline, &state, sizeof state);
}

}  // namespace

void SV_CreateBaselines() {
    for (int number = 0; number < sv.kcvm.num_edicts; ++number) {
        edict_t* ed = EDICT_NUM(number);
        if (ed->free) continue;
        // The world, number 0, and the client slots pass even without a model.
        if (number > svs.maxclients && ED_Float(ed, FIELD_MODELINDEX) == 0) continue;
        FillBaseline(ed, number);
    }
}
