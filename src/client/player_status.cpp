/*
 * Decodes the client-data message into the client's statistics and movement state. A bit mask read
 * first tells which optional fields follow, and they have to be read in exactly this order,
 * because nothing in the message marks where a field begins. Absent optional fields take a default
 * instead of keeping their old value.
 */
#include "client/player_status.h"

#include "core/command_line.h"
#include "core/message.h"
#include "core/protocol.h"
#include "render/vid_state.h"
#include "scene/client_state.h"

namespace {

constexpr int DEFAULT_VIEWHEIGHT = 22;

uint32_t ReadBits() {
    // The cast stops a negative short from setting all the upper bits. The second test below sees
    // bits that the first extra byte added.
    uint32_t bits = static_cast<uint16_t>(MSG_ReadShort());
    if (bits & CD_EXTEND1) bits |= static_cast<uint32_t>(MSG_ReadByte() & 0xFF) << 16;
    if (bits & CD_EXTEND2) bits |= static_cast<uint32_t>(MSG_ReadByte() & 0xFF) << 24;
    return bits;
}

int OptionalByte(uint32_t bits, uint32_t bit) {
    return (bits & bit) ? MSG_ReadByte() : 0;
}

void ReadPunchAndVelocity(uint32_t bits) {
    cl.netvelocity[1] = cl.netvelocity[0];
    vec3_t punch;
    for (int i = 0; i < 3; ++i) {
        punch[i] = (bits & (CD_PUNCH1 << i)) ? static_cast<float>(MSG_ReadChar()) : 0.0f;
        // Velocity travels in steps of 16 units: 20 means 320.
        cl.netvelocity[0][i] = (bits & (CD_VELOCITY1 << i)) ? MSG_ReadChar() * 16.0f : 0.0f;
    }
    cl.punchangle = punch;
    if (punch != punchhistory.punch[0]) CL_PushPunch(punch, cl.messagetime[0]);
}

void AddHighByte(uint32_t bits, uint32_t bit, int stat) {
    // The low byte is already stored: 44 with a high byte of 1 gives 300.
    if (bits & bit) CL_SetStat(stat, cl.stats[stat] | (MSG_ReadByte() << 8));
}

}  // namespace

void CL_SetStat(int index, int value) {
    if (index < 0 || index >= MAX_CL_STATS) return;
    cl.stats[index] = value;
    // A float holds every integer exactly only up to 2^24, so a large bit mask keeps all its bits
    // only in cl.stats.
    cl.statfloats[index] = static_cast<float>(value);
}

void CL_ParseClientdata() {
    const uint32_t bits = ReadBits();
    CL_SetStat(STAT_VIEWHEIGHT, (bits & CD_VIEWHEIGHT) ? MSG_ReadChar() : DEFAULT_VIEWHEIGHT);
    CL_SetStat(STAT_IDEALPITCH, (bits & CD_IDEALPITCH) ? MSG_ReadChar() : 0);
    ReadPunchAndVelocity(bits);
    CL_SetStat(STAT_ITEMS, MSG_ReadLong());
    cl.onground = (bits & CD_ONGROUND) ? 1 : 0;
    cl.inwater = (bits & CD_INWATER) ? 1 : 0;

    CL_SetStat(STAT_WEAPONFRAME, OptionalByte(bits, CD_WEAPONFRAME));
    CL_SetStat(STAT_ARMOR, OptionalByte(bits, CD_ARMOR));
    CL_SetStat(STAT_WEAPONMODELI, OptionalByte(bits, CD_WEAPON));
    CL_SetStat(STAT_HEALTH, MSG_ReadShort());
    CL_SetStat(STAT_AMMO, MSG_ReadByte());
    for (int stat = STAT_SHELLS; stat <= STAT_CELLS; ++stat) CL_SetStat(stat, MSG_ReadByte());
    // Number 5 is stored as 5 or as 32; the mask keeps the shift within an int's width.
    const int weapon = MSG_ReadByte();
    // The mission packs send the active weapon as a bit number.
    CL_SetStat(STAT_ACTIVEWEAPON, standard_korva ? weapon : (1 << (weapon & 31)));

    AddHighByte(bits, CD_WEAPON2, STAT_WEAPONMODELI);
    AddHighByte(bits, CD_ARMOR2, STAT_ARMOR);
    AddHighByte(bits, CD_AMMO2, STAT_AMMO);
    AddHighByte(bits, CD_SHELLS2, STAT_SHELLS);
    AddHighByte(bits, CD_NAILS2, STAT_NAILS);
    AddHighByte(bits, CD_ROCKETS2, STAT_ROCKETS);
    AddHighByte(bits, CD_CELLS2, STAT_CELLS);
    AddHighByte(bits, CD_WEAPONFRAME2, STAT_WEAPONFRAME);
    cl.weaponentity.alpha = static_cast<uint8_t>((bits & CD_WEAPONALPHA) ? MSG_ReadByte() : 0);
}
