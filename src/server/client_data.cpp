/*
 * Turns the fields of a player's edict into bytes of that player's message. SV_WriteDamage reports
 * events and clears the fields that raised them, while SV_WriteClientData reports state and
 * changes nothing. The status record takes two passes: StatusBits decides which optional fields
 * are present, then the writer tests the same bits and emits the fields in a fixed order, with the
 * upper bytes of wide values at the end. The ideal pitch estimated in SV_WriteDamage is one of the
 * fields the status record reads.
 */
#include "server/client_data.h"

#include <cmath>

#include "core/command_line.h"
#include "core/errors.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "server/edict_fields.h"
#include "server/hull_trace.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"

namespace {

constexpr int FL_ONGROUND = 0x200;
// With the three-step offset in ProbeFloor, the probes stand 36, 48, 60, 72, 84 and 96 units
// ahead, and each looks 160 units down from eye height.
constexpr int PROBES = 6;
constexpr float PROBE_STEP = 12;
constexpr float PROBE_DEPTH = 160;
constexpr float DEFAULT_VIEWHEIGHT = 22;

// Script numbers are floats, so flag words and counts pass through here before they are masked,
// shifted or written.
int Truncated(edict_t* ed, int slot) {
    return FloatToInt<int32_t>(ED_Float(ed, slot));
}

// A script entity value that must name an edict of the block.
edict_t* CheckedEntity(int32_t value) {
    uint32_t number = 0;
    if (!PR_EntityNumber(pr_current_vm, static_cast<uint32_t>(value), &number))
        Host_Error("NUM_FOR_EDICT: bad pointer");
    return EDICT_NUM(static_cast<int>(number));
}

// The inflictor's position is sent as the centre of its box, origin plus half of mins + maxs: an
// origin z of 100 with mins -24 and maxs 32 gives 104.
void WriteDamageRecord(edict_t* ed, sizebuf_t* msg) {
    MSG_WriteByte(msg, svc_damage);
    MSG_WriteByte(msg, Truncated(ed, FIELD_DMG_SAVE));
    MSG_WriteByte(msg, Truncated(ed, FIELD_DMG_TAKE));
    edict_t* from = CheckedEntity(ED_Int(ed, FIELD_DMG_INFLICTOR));
    const vec3_t origin = ED_Vec(from, FIELD_ORIGIN);
    const vec3_t mins = ED_Vec(from, FIELD_MINS);
    const vec3_t maxs = ED_Vec(from, FIELD_MAXS);
    for (int c = 0; c < 3; ++c) {
        const double centre = origin[c] + 0.5 * (static_cast<double>(mins[c]) + maxs[c]);
        MSG_WriteCoord(msg, static_cast<float>(centre), sv.protocolflags);
    }
    // Clearing both amounts ends the event; otherwise the next call of SV_WriteDamage would send
    // the same hit again.
    ED_Float(ed, FIELD_DMG_TAKE) = 0;
    ED_Float(ed, FIELD_DMG_SAVE) = 0;
}

// The floor heights ahead of the player; false when a probe leaves it unknown.
bool ProbeFloor(edict_t* player, float (&z)[PROBES]) {
    const float yaw = ED_Vec(player, FIELD_ANGLES)[1] * static_cast<float>(M_PI) * 2 / 360;
    const vec3_t origin = ED_Vec(player, FIELD_ORIGIN);
    const float eye = origin[2] + ED_Vec(player, FIELD_VIEW_OFS)[2];
    for (int i = 0; i < PROBES; ++i) {
        const float reach = static_cast<float>(i + 3) * PROBE_STEP;
        const vec3_t top{{origin[0] + std::cos(yaw) * reach, origin[1] + std::sin(yaw) * reach, eye}};
        const vec3_t bottom{{top[0], top[1], top[2] - PROBE_DEPTH}};
        const tracehit_t trace = SV_Move(top, vec3_origin, vec3_origin, bottom, MOVE_NOMONSTERS, player);
        // No floor within the depth, or a probe wholly inside solid, gives no height, and one such
        // probe voids the whole estimate.
        if (trace.allsolid || trace.fraction == 1) return false;
        // The fraction is the part of the drop covered before the hit: 0.25 puts the floor 40
        // units below the eye.
        z[i] = top[2] + trace.fraction * (bottom[2] - top[2]);
    }
    return true;
}

// Looks for one constant slope in the differences between neighbouring probes. Heights of 0, 8,
// 16, 24, 32 and 40 give five steps of 8 and a pitch of -8 times sv_idealpitchscale; level ground
// gives 0. When the player is airborne or the ground is irregular, the function returns early and
// the previous ideal pitch stays.
void EstimateIdealPitch(edict_t* player) {
    if (!(Truncated(player, FIELD_FLAGS) & FL_ONGROUND)) return;
    float z[PROBES];
    if (!ProbeFloor(player, z)) return;
    float dir = 0;
    int steps = 0;
    for (int k = 1; k < PROBES; ++k) {
        // The difference becomes a whole number first, so the 0.1 margins below amount to tests
        // for zero and for equality.
        const float step = static_cast<float>(FloatToInt<int32_t>(z[k] - z[k - 1]));
        // A level stretch is skipped without resetting dir, so steps of 8, 0 and 8 still count as
        // two equal ones.
        if (step > -0.1f && step < 0.1f) continue;
        if (dir != 0 && (step - dir > 0.1f || step - dir < -0.1f)) return;
        ++steps;
        dir = step;
    }
    if (dir == 0) {
        ED_Float(player, FIELD_IDEALPITCH) = 0;
        return;
    }
    // One lone step, such as a ledge, is not taken for a slope.
    if (steps < 2) return;
    ED_Float(player, FIELD_IDEALPITCH) = -dir * sv_idealpitchscale.value;
}

// The standard game's weapon value is sent as it is. Otherwise the index of the lowest set bit
// goes out, so 32 becomes 5; no bit at all gives 0, the same as bit 0.
int ActiveWeaponByte(edict_t* ed) {
    const int weapon = Truncated(ed, FIELD_WEAPON);
    if (standard_korva) return weapon;
    for (int bit = 0; bit < 32; ++bit)
        if (weapon & (1 << bit)) return bit;
    return 0;
}

// CD_ITEMS and CD_WEAPON are set without a test because SV_WriteClientData writes the item word
// and the weapon model without one. A field whose bit is clear takes no space, so a bit set here
// and its write there must change together.
uint32_t StatusBits(edict_t* ed, int weaponmodel) {
    uint32_t bits = CD_ITEMS | CD_WEAPON;
    if (ED_Vec(ed, FIELD_VIEW_OFS)[2] != DEFAULT_VIEWHEIGHT) bits |= CD_VIEWHEIGHT;
    if (ED_Float(ed, FIELD_IDEALPITCH) != 0) bits |= CD_IDEALPITCH;
    const vec3_t punch = ED_Vec(ed, FIELD_PUNCHANGLE);
    const vec3_t velocity = ED_Vec(ed, FIELD_VELOCITY);
    for (int c = 0; c < 3; ++c) {
        if (punch[c] != 0) bits |= CD_PUNCH1 << c;
        if (velocity[c] != 0) bits |= CD_VELOCITY1 << c;
    }
    if (Truncated(ed, FIELD_FLAGS) & FL_ONGROUND) bits |= CD_ONGROUND;
    if (ED_Float(ed, FIELD_WATERLEVEL) >= 2) bits |= CD_INWATER;
    if (ED_Float(ed, FIELD_WEAPONFRAME) != 0) bits |= CD_WEAPONFRAME;
    if (ED_Float(ed, FIELD_ARMORVALUE) != 0) bits |= CD_ARMOR;
    // Under this protocol none of the bits below is set, so the writer adds no extra flag bytes
    // and no high bytes.
    if (sv.protocol == PROTOCOL_BASEKORVA) return bits;

    // Values above 255 are split in two: 300 goes out as a low byte of 44 and, through
    // WriteHighBytes, a high byte of 1.
    if (weaponmodel & 0xFF00) bits |= CD_WEAPON2;
    if (Truncated(ed, FIELD_ARMORVALUE) & 0xFF00) bits |= CD_ARMOR2;
    if (Truncated(ed, FIELD_CURRENTAMMO) & 0xFF00) bits |= CD_AMMO2;
    const int ammo[] = {FIELD_AMMO_SHELLS, FIELD_AMMO_NAILS, FIELD_AMMO_ROCKETS, FIELD_AMMO_CELLS};
    for (int i = 0; i < 4; ++i)
        if (Truncated(ed, ammo[i]) & 0xFF00) bits |= CD_SHELLS2 << i;
    if ((bits & CD_WEAPONFRAME) && (Truncated(ed, FIELD_WEAPONFRAME) & 0xFF00)) bits |= CD_WEAPONFRAME2;
    if (ed->alpha != 0) bits |= CD_WEAPONALPHA;
    if (bits & 0xFF0000) bits |= CD_EXTEND1;
    if (bits & 0xFF000000) bits |= CD_EXTEND2;
    return bits;
}

// Each high byte completes a low byte that SV_WriteClientData has already written; the alpha byte
// stands alone. Nothing in the message labels these bytes, so their order is part of the format.
void WriteHighBytes(sizebuf_t* msg, edict_t* ed, uint32_t bits, int weaponmodel) {
    if (bits & CD_WEAPON2) MSG_WriteByte(msg, weaponmodel >> 8);
    if (bits & CD_ARMOR2) MSG_WriteByte(msg, Truncated(ed, FIELD_ARMORVALUE) >> 8);
    if (bits & CD_AMMO2) MSG_WriteByte(msg, Truncated(ed, FIELD_CURRENTAMMO) >> 8);
    const int ammo[] = {FIELD_AMMO_SHELLS, FIELD_AMMO_NAILS, FIELD_AMMO_ROCKETS, FIELD_AMMO_CELLS};
    for (int i = 0; i < 4; ++i)
        if (bits & (CD_SHELLS2 << i)) MSG_WriteByte(msg, Truncated(ed, ammo[i]) >> 8);
    if (bits & CD_WEAPONFRAME2) MSG_WriteByte(msg, Truncated(ed, FIELD_WEAPONFRAME) >> 8);
    if (bits & CD_WEAPONALPHA) MSG_WriteByte(msg, ed->alpha);
}

}  // namespace

int SV_WeaponModelIndex(const svclient_t* client) {
    const int index = SV_ModelIndex(PR_GetString(ED_Int(client->edict, FIELD_WEAPONMODEL)));
    // The unsigned comparison rejects a negative index together with one past the limit.
    return static_cast<uint32_t>(index) < client->limit_models ? index : 0;
}

// An items2 of 3 sets bits 23 and 24 of the word. The field is looked up in the running program,
// and a negative slot means the program does not define it; server flags of 1 then set bit 28.
int32_t SV_ItemsWord(edict_t* ed) {
    int32_t items = Truncated(ed, FIELD_ITEMS);
    const int items2 = pr_current_vm->fields.items2;
    if (items2 >= 0)
        items |= Truncated(ed, items2) << 23;
    else
        items |= FloatToInt<int32_t>(pr_globals[GLOBAL_SERVERFLAGS].f) << 28;
    return items;
}

// Damage and the forced angle come from `ed`, but the pitch is estimated for current_player and
// skipped when that is null.
void SV_WriteDamage(edict_t* ed, sizebuf_t* msg) {
    if (ED_Float(ed, FIELD_DMG_TAKE) != 0 || ED_Float(ed, FIELD_DMG_SAVE) != 0) WriteDamageRecord(ed, msg);
    if (current_player) EstimateIdealPitch(current_player);
    if (ED_Float(ed, FIELD_FIXANGLE) != 0) {
        MSG_WriteByte(msg, svc_setangle);
        const vec3_t angles = ED_Vec(ed, FIELD_ANGLES);
        for (int c = 0; c < 3; ++c) MSG_WriteAngle(msg, angles[c], sv.protocolflags);
        // The request is used up here, so the view is not forced again until the field is set
        // anew.
        ED_Float(ed, FIELD_FIXANGLE) = 0;
    }
}

void SV_WriteClientData(svclient_t* client, sizebuf_t* msg) {
    edict_t* ed = client->edict;
    const int weaponmodel = SV_WeaponModelIndex(client);
    // The bits are settled before the first write because they lead the record and tell the reader
    // which fields follow.
    const uint32_t bits = StatusBits(ed, weaponmodel);
    MSG_WriteByte(msg, svc_clientdata);
    MSG_WriteShort(msg, static_cast<int>(bits & 0xFFFF));
    if (bits & CD_EXTEND1) MSG_WriteByte(msg, static_cast<int>((bits >> 16) & 0xFF));
    if (bits & CD_EXTEND2) MSG_WriteByte(msg, static_cast<int>(bits >> 24));
    if (bits & CD_VIEWHEIGHT) MSG_WriteChar(msg, FloatToInt<int32_t>(ED_Vec(ed, FIELD_VIEW_OFS)[2]));
    if (bits & CD_IDEALPITCH) MSG_WriteChar(msg, Truncated(ed, FIELD_IDEALPITCH));
    const vec3_t punch = ED_Vec(ed, FIELD_PUNCHANGLE);
    const vec3_t velocity = ED_Vec(ed, FIELD_VELOCITY);
    for (int c = 0; c < 3; ++c) {
        if (bits & (CD_PUNCH1 << c)) MSG_WriteChar(msg, FloatToInt<int32_t>(punch[c]));
        // Velocity is sent in units of 16, so a speed of 320 fits the signed byte as 20.
        if (bits & (CD_VELOCITY1 << c)) MSG_WriteChar(msg, FloatToInt<int32_t>(velocity[c] * 0.0625f));
    }
    MSG_WriteLong(msg, SV_ItemsWord(ed));
    if (bits & CD_WEAPONFRAME) MSG_WriteByte(msg, Truncated(ed, FIELD_WEAPONFRAME));
    if (bits & CD_ARMOR) MSG_WriteByte(msg, Truncated(ed, FIELD_ARMORVALUE));
    MSG_WriteByte(msg, weaponmodel);
    MSG_WriteShort(msg, Truncated(ed, FIELD_HEALTH));
    MSG_WriteByte(msg, Truncated(ed, FIELD_CURRENTAMMO));
    MSG_WriteByte(msg, Truncated(ed, FIELD_AMMO_SHELLS));
    MSG_WriteByte(msg, Truncated(ed, FIELD_AMMO_NAILS));
    MSG_WriteByte(msg, Truncated(ed, FIELD_AMMO_ROCKETS));
    MSG_WriteByte(msg, Truncated(ed, FIELD_AMMO_CELLS));
    MSG_WriteByte(msg, ActiveWeaponByte(ed));
    WriteHighBytes(msg, ed, bits, weaponmodel);
}
