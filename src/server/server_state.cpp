// The server's records, the choice of the slot count at start-up and the model-index lookups.
#include <cstdlib>
#include <cstring>

#include "core/command_line.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/hunk.h"
#include "server/server.h"

serverstate_t sv;
serverpersistent_t svs;
svclient_t* current_client;
edict_t* current_player;
int current_skill;
char localmodels[MAX_MODELS][8];

namespace {

constexpr int DEFAULT_SLOTS = 8;

// The count after a slot option: 8 when the option ends the command line.
int SlotsAfter(int parm) {
    // parm is the option's own position, so the count would be the argument after it.
    if (parm + 1 >= com_argc) return DEFAULT_SLOTS;
    return std::atoi(com_argv[parm + 1]);
}

}  // namespace

// Without either option there is one slot. The count is settled before the allocation, which is
// sized from it.
void Host_SetupMaxClients() {
    int count = 1;
    const int dedicated = COM_CheckParm("-dedicated");
    if (dedicated) count = SlotsAfter(dedicated);
    if (const int listen = COM_CheckParm("-listen")) {
        if (dedicated) Sys_Error("Only one of -dedicated or -listen can be specified");
        count = SlotsAfter(listen);
    }
    // Covers zero, negative counts and text that is no number, which std::atoi reads as 0:
    // "-listen abc" gives 8 slots.
    if (count < 1) count = DEFAULT_SLOTS;
    if (count > MAX_SCOREBOARD) count = MAX_SCOREBOARD;
    svs.maxclients = count;
    // At least MIN_CLIENT_RECORDS records are allocated even for fewer slots; maxclients remains
    // the number in play.
    svs.maxclientslimit = count < MIN_CLIENT_RECORDS ? MIN_CLIENT_RECORDS : count;
    svs.clients =
        static_cast<svclient_t*>(Hunk_Alloc(static_cast<int>(sizeof(svclient_t)) * svs.maxclientslimit, "clients"));
    Cvar_SetQuick(&deathmatch, svs.maxclients > 1 ? "1" : "0");
}

// An empty or null name is index 0. The search ends at the first free entry, so the list must have
// no gaps; an unknown name is a fatal error.
int SV_ModelIndex(const char* name) {
    if (!name || !name[0]) return 0;
    for (int i = 0; i < MAX_MODELS && sv.model_precache[i]; ++i)
        if (std::strcmp(sv.model_precache[i], name) == 0) return i;
    Sys_Error("SV_ModelIndex: model %s not precached", name);
}

model_t* SV_GetModel(int index) {
    return index >= 0 && index < MAX_MODELS ? sv.models[index] : nullptr;
}
