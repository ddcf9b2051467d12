/*
 * Replaces the client's script program and prepares it to run. The old program is released first,
 * even when the settings then forbid a new one. Candidate names are tried in turn until one loads
 * and has a HUD function. Edicts are then allocated, since filling in the world needs edict 0, and
 * the globals and the world are set from client state before the program's init function runs. The
 * helpers work on the active instance, so they must run while the client's is active.
 */
#include "builtins/client_program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "builtins/registry.h"
#include "core/host_cvars.h"
#include "core/numbers.h"
#include "scene/client_state.h"
#include "server/area_tree.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

model_t* ClientModel(int number) {
    return number >= 0 && number < MAX_MODELS ? cl.modelprecache[number] : nullptr;
}

// The value of "*csprogs" in the server's information: the checksum the map's own program is named by.
unsigned ProgramChecksum() {
    // The backslashes on both sides make this match a whole key, not the start of a longer one.
    const char* key = "\\*csprogs\\";
    const char* found = std::strstr(cl.serverinfo, key);
    if (!found) return 0;
    char value[64] = {};
    const char* start = found + std::strlen(key);
    const size_t length = std::min(std::strcspn(start, "\\"), sizeof value - 1);
    std::memcpy(value, start, length);
    // Base 0 accepts decimal and 0x forms: "6699" and "0x1a2b" both lead to csprogsvers/1a2b.dat.
    // A missing key gives 0.
    return static_cast<unsigned>(std::strtoul(value, nullptr, 0));
}

bool LoadCandidate(const char* name) {
    return PR_LoadProgs(name, false, KCVM_CLIENT, PR_ClientBuiltins()) && cl.cskc.entry.CSKC_DrawHud != 0;
}

void SetStartGlobals(kcvm_t* vm) {
    if (vm->extglobals.maxclients) vm->extglobals.maxclients->f = static_cast<float>(cl.maxclients);
    pr_globals[GLOBAL_TIME].f = static_cast<float>(cl.time);
    pr_globals[GLOBAL_MAPNAME].i = PR_RegisterEngineString(cl.mapname);
    pr_globals[GLOBAL_TOTAL_SECRETS].f = cl.statfloats[STAT_TOTALSECRETS];
    pr_globals[GLOBAL_TOTAL_MONSTERS].f = cl.statfloats[STAT_TOTALMONSTERS];
    pr_globals[GLOBAL_DEATHMATCH].f = static_cast<float>(cl.gametype);
    pr_globals[GLOBAL_COOP].f = cl.gametype == 0 && cl.maxclients != 1 ? 1 : 0;
    // Entity numbers of players start at 1 and local numbers at 0, so view entity 1 becomes 0.
    if (vm->extglobals.player_localnum) vm->extglobals.player_localnum->f = static_cast<float>(cl.viewentity - 1);
}

void SetUpWorld(kcvm_t* vm) {
    edict_t* world = EDICT_NUM(0);
    model_t* map = cl.worldmodel;
    ED_Float(world, FIELD_MODELINDEX) = 1;
    ED_Float(world, FIELD_SOLID) = 4;
    if (map) {
        ED_Int(world, FIELD_MODEL) = PR_RegisterEngineString(map->name);
        for (int c = 0; c < 3; ++c) {
            ED_Float(world, FIELD_MINS + c) = map->boundsmin[c];
            ED_Float(world, FIELD_MAXS + c) = map->boundsmax[c];
        }
    }
    ED_Int(world, FIELD_MESSAGE) = PR_RegisterEngineString(cl.levelname);
    vm->worldmodel = map;
    vm->GetModel = ClientModel;
    // Done last, once the world's bounds are set; without a map it is skipped, as are the bounds.
    if (map) SV_ResetCollisionWorld();
}

}  // namespace

void CL_LoadClientProgs() {
    PR_ReleaseProgs(&cl.cskc);
    if (pr_checkextension.value == 0 || cl_nocskc.value != 0) return;
    ActiveKCVM active(&cl.cskc);

    char versioned[64];
    std::snprintf(versioned, sizeof versioned, "csprogsvers/%x.dat", ProgramChecksum());
    bool loaded = false;
    for (const char* name : {static_cast<const char*>(versioned), "csprogs.dat", "progs.dat"})
        if ((loaded = LoadCandidate(name))) break;
    if (!loaded) {
        PR_ReleaseProgs(&cl.cskc);
        return;
    }

    PR_AllocEdicts(&cl.cskc, std::clamp(FloatToInt<int>(max_edicts.value), 256, 32000));
    // Edict 0 is the world, so the count starts at 1.
    cl.cskc.num_edicts = cl.cskc.reserved_edicts = 1;
    SetStartGlobals(&cl.cskc);
    SetUpWorld(&cl.cskc);
    if (cl.cskc.entry.CSKC_Init) {
        // Parameters lie three globals apart, room for a vector each, hence the offsets 0, 3 and
        // 6.
        pr_globals[GLOBAL_PARM0].f = 0;
        pr_globals[GLOBAL_PARM0 + 3].i = PR_RegisterEngineString("Halvern");
        pr_globals[GLOBAL_PARM0 + 6].f = 11200;
        PR_ExecuteProgram(cl.cskc.entry.CSKC_Init);
    }
}
