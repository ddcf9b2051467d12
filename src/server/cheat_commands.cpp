/*
 * Carries out the cheats on `current_player`, which must be the sender's edict when a command
 * runs. A command typed locally is only passed on to the server; the deathmatch and argument
 * checks apply when it runs from another source. The toggles share CheatAllowed for these steps
 * and Wanted for the new state, while setpos, with its other argument counts, makes the same
 * checks itself. Changes are written straight into the edict's fields and confirmed, for the
 * toggles, by a print to the client.
 */
#include "server/cheat_commands.h"

#include <cstdlib>

#include "core/cmd.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "server/area_tree.h"
#include "server/clients.h"
#include "server/physics.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"

namespace {

enum : int { FL_GODMODE = 0x40, FL_NOTARGET = 0x80 };

// Forwarded from a console, refused in deathmatch, and with a usage text for a wrong argument count; whether the
// cheat goes on.
bool CheatAllowed(const char* usage) {
    if (cmd_source == CMDSRC_LOCAL) {
        Cmd_ForwardToServer();
        return false;
    }
    // Refusal in deathmatch is silent and comes before the usage text.
    if (pr_globals[GLOBAL_DEATHMATCH].f != 0) return false;
    if (Cmd_Argc() != 1 && Cmd_Argc() != 2) {
        Con_Printf("%s", usage);
        return false;
    }
    return true;
}

// The new state: flipped without an argument, else the argument's.
bool Wanted(bool now) {
    // The count includes the command's name: `god` alone flips the state, `god 0` clears it and
    // `god 2` sets it.
    return Cmd_Argc() == 1 ? !now : COM_ParseFloat(Cmd_Arg(1)) != 0;
}

void ToggleFlag(int flag, const char* on, const char* off) {
    const int flags = ED_Flags(current_player);
    const bool set = Wanted((flags & flag) != 0);
    // Only the given bit changes: flags 0x48 with god mode switched off become 0x08.
    ED_SetFlags(current_player, set ? flags | flag : flags & ~flag);
    SV_PrintToClient("%s", set ? on : off);
}

int Movetype() {
    return ED_Movetype(current_player);
}

void SetNoclip(bool on) {
    // Leaving noclip always gives walking; a player who was flying before does not fly again.
    ED_Float(current_player, FIELD_MOVETYPE) = on ? MOVETYPE_NOCLIP : MOVETYPE_WALK;
    noclip_angle_flag = on ? 1 : 0;
    SV_PrintToClient(on ? "noclip ON\n" : "noclip OFF\n");
}

void SetPosUsage() {
    const float* origin = ED_Vector(current_player, FIELD_ORIGIN);
    const float* angles = ED_Vector(current_player, FIELD_V_ANGLE);
    SV_PrintToClient("usage:\n");
    SV_PrintToClient("   setpos <x> <y> <z>\n");
    SV_PrintToClient("   setpos <x> <y> <z> <pitch> <yaw> <roll>\n");
    SV_PrintToClient("current values:\n");
    SV_PrintToClient("   %i %i %i %i %i %i\n", FloatToInt<int>(origin[0]), FloatToInt<int>(origin[1]),
                     FloatToInt<int>(origin[2]), FloatToInt<int>(angles[0]), FloatToInt<int>(angles[1]),
                     FloatToInt<int>(angles[2]));
}

}  // namespace

void SV_InitCheatCommands() {
    Cmd_AddCommand("god", Host_God_f, CMDSRC_CLIENT);
    Cmd_AddCommand("notarget", Host_Notarget_f, CMDSRC_CLIENT);
    Cmd_AddCommand("fly", Host_Fly_f, CMDSRC_CLIENT);
    Cmd_AddCommand("noclip", Host_Noclip_f, CMDSRC_CLIENT);
    Cmd_AddCommand("setpos", Host_SetPos_f, CMDSRC_CLIENT);
    Cmd_AddCommand("ping", Host_Ping_f, CMDSRC_CLIENT);
}

void Host_God_f() {
    if (CheatAllowed("god [value] : toggle god mode. values: 0 = off, 1 = on\n"))
        ToggleFlag(FL_GODMODE, "godmode ON\n", "godmode OFF\n");
}

void Host_Notarget_f() {
    if (CheatAllowed("notarget [value] : toggle notarget mode. values: 0 = off, 1 = on\n"))
        ToggleFlag(FL_NOTARGET, "notarget ON\n", "notarget OFF\n");
}

void Host_Noclip_f() {
    if (CheatAllowed("noclip [value] : toggle noclip mode. values: 0 = off, 1 = on\n"))
        SetNoclip(Wanted(Movetype() == MOVETYPE_NOCLIP));
}

void Host_Fly_f() {
    if (!CheatAllowed("fly [value] : toggle fly mode. values: 0 = off, 1 = on\n")) return;
    const bool on = Wanted(Movetype() == MOVETYPE_FLY);
    ED_Float(current_player, FIELD_MOVETYPE) = on ? MOVETYPE_FLY : MOVETYPE_WALK;
    SV_PrintToClient(on ? "flymode ON\n" : "flymode OFF\n");
}

void Host_SetPos_f() {
    if (cmd_source == CMDSRC_LOCAL) {
        Cmd_ForwardToServer();
        return;
    }
    if (pr_globals[GLOBAL_DEATHMATCH].f != 0) return;
    if (Cmd_Argc() != 4 && Cmd_Argc() != 7) {
        SetPosUsage();
        return;
    }
    // Noclip lets the player stay at a point inside solid; the test avoids a second message when
    // it is already on.
    if (Movetype() != MOVETYPE_NOCLIP) SetNoclip(true);
    float* velocity = ED_Vector(current_player, FIELD_VELOCITY);
    velocity[0] = velocity[1] = velocity[2] = 0;
    float* origin = ED_Vector(current_player, FIELD_ORIGIN);
    // `std::atof` gives 0 for text that is not a number, so a mistyped coordinate puts the player
    // at 0 on that axis.
    for (int i = 0; i < 3; ++i) origin[i] = static_cast<float>(std::atof(Cmd_Arg(1 + i)));
    if (Cmd_Argc() == 7) {
        float* angles = ED_Vector(current_player, FIELD_ANGLES);
        for (int i = 0; i < 3; ++i) angles[i] = static_cast<float>(std::atof(Cmd_Arg(4 + i)));
        ED_Float(current_player, FIELD_FIXANGLE) = 1;
    }
    // The origin was written directly, so the absolute box, map leaves and tree place are stale
    // until this call; false keeps triggers at the destination from firing.
    SV_LinkEdict(current_player, false);
}

void Host_Ping_f() {
    // Ping changes nothing on the player, so there is no deathmatch test here.
    if (cmd_source == CMDSRC_LOCAL) {
        Cmd_ForwardToServer();
        return;
    }
    SV_PrintToClient("Client ping times:\n");
    for (int i = 0; i < svs.maxclients; ++i) {
        const svclient_t& client = svs.clients[i];
        if (!client.spawned || !client.connection) continue;
        float total = 0;
        for (float sample : client.ping_times) total += sample;
        // Weighted by 1/16 and scaled by 1000: samples that sum to 2 print 125.
        SV_PrintToClient("%4i %s\n", FloatToInt<int>(total * 0.0625f * 1000), client.name);
    }
}
