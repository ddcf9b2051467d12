/*
 * Starts sounds and particle bursts for the server program and picks the client that monsters may
 * notice. PF_checkclient keeps one choice in sv for all callers and renews it at most every tenth
 * of a second; renewing also copies the visibility row of the client's leaf into check. A call
 * then tests only the caller's own leaf against that saved row.
 */
#include "builtins/sound_builtins.h"

#include <cstdlib>
#include <cstring>

#include "builtins/args.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "models/model.h"
#include "models/visibility.h"
#include "server/edict_fields.h"
#include "server/server.h"
#include "server/sounds.h"
#include "vm/interpreter.h"

namespace {

constexpr double CHECK_INTERVAL = 0.1;
constexpr int FL_NOTARGET = 128;

struct checkpvs_t {
    uint8_t* bytes;
    int capacity;
};
checkpvs_t check;

vec3_t Eye(edict_t* ed) {
    const vec3_t origin = ED_Vec(ed, FIELD_ORIGIN);
    const vec3_t offset = ED_Vec(ed, FIELD_VIEW_OFS);
    return vec3_t{{origin[0] + offset[0], origin[1] + offset[1], origin[2] + offset[2]}};
}

// The row has one bit per leaf, so 9 leaves need 2 bytes. The buffer is reused and never shrinks.
void RememberVisibility(edict_t* ed) {
    const model_t* world = sv.kcvm.worldmodel;
    const int row = (world->leafcount + 7) / 8;
    if (!check.bytes || check.capacity < row) {
        auto* grown = static_cast<uint8_t*>(std::realloc(check.bytes, static_cast<size_t>(row ? row : 1)));
        if (!grown) Sys_Error("PF_newcheckclient: realloc() failed on %d bytes", row);
        check.bytes = grown;
        check.capacity = row;
    }
    std::memcpy(check.bytes, Mod_LeafVisibility(Mod_PointInLeaf(Eye(ed), world), world), static_cast<size_t>(row));
}

bool Checkable(edict_t* ed) {
    return !ed->free && ED_Float(ed, FIELD_HEALTH) > 0 &&
           !(FloatToInt<int32_t>(ED_Float(ed, FIELD_FLAGS)) & FL_NOTARGET);
}

// The next living, targetable client after the previous choice, round the slots; the previous one when none is.
int NewCheckClient(int previous) {
    const int highest = svs.maxclients;
    if (previous < 1) previous = 1;
    if (previous > highest) previous = highest;
    // The search ends at the latest on previous, which the clamps keep within 1..maxclients. With
    // 4 slots and previous 3, the order is 4, 1, 2, 3.
    int i = previous == highest ? 1 : previous + 1;
    for (;; ++i) {
        if (i == highest + 1) i = 1;
        if (i == previous || Checkable(EDICT_NUM(i))) break;
    }
    RememberVisibility(EDICT_NUM(i));
    return i;
}

}  // namespace

void PF_sound() {
    const char* sample = PF_String(2);
    if (!sample[0]) {
        PR_RaiseWarning("PF_sound: empty string\n");
        return;
    }
    // A script volume of 1 becomes 255.
    const int volume = FloatToInt<int32_t>(PF_Float(3) * 255);
    SV_StartSound(PF_Edict(0), nullptr, PF_FloatToInt(1), sample, volume, PF_Float(4));
}

void PF_particle() {
    SV_StartParticleEffect(PF_Vector(0), PF_Vector(1), PF_FloatToInt(2), PF_FloatToInt(3));
}

void PF_checkclient() {
    if (sv.kcvm.time - sv.checkclient_time >= CHECK_INTERVAL) {
        sv.checkclient_last = NewCheckClient(sv.checkclient_last);
        sv.checkclient_time = sv.kcvm.time;
    }
    edict_t* client = EDICT_NUM(sv.checkclient_last);
    // The choice may be the previous client, taken untested, or may have died since, so it is
    // tested again.
    if (client->free || ED_Float(client, FIELD_HEALTH) <= 0 || !check.bytes) {
        PF_ReturnInt(EDICT_TO_PROG(EDICT_NUM(0)));
        return;
    }
    edict_t* self = PR_CheckedEdict(pr_globals[GLOBAL_SELF].i);
    const model_t* world = sv.kcvm.worldmodel;
    // Bit 0 belongs to leaf 1, hence the - 1; a caller in leaf 0 gets -1 and sees nobody.
    const int leaf = static_cast<int>(Mod_PointInLeaf(Eye(self), world) - world->leaflist) - 1;
    const bool seen = leaf >= 0 && (check.bytes[leaf >> 3] & (1 << (leaf & 7)));
    PF_ReturnInt(EDICT_TO_PROG(seen ? client : EDICT_NUM(0)));
}
