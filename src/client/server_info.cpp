/*
 * Reads the message that starts a map and rebuilds the client's state from it. The old state is
 * cleared first; then protocol, player count and level name are read in wire order. Both name
 * lists are read completely before any model or sound is loaded, so that cached data shared with
 * the old map is marked as wanted before loading can evict it. The world model and entity 0 are
 * set near the end, followed by the per-map resets. Errors that make the map unusable end the
 * parse through Host_Error.
 */
#include "client/server_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/sound.h"
#include "client/connection.h"
#include "client/fast_updates.h"
#include "client/hooks.h"
#include "core/cache.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/message.h"
#include "core/protocol.h"
#include "models/model.h"
#include "models/model_table.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "world/setup.h"

namespace {

constexpr int MAX_NAME = 64;
constexpr uint32_t KNOWN_EXTENSIONS1 = PEXT1_CSKC;
constexpr uint32_t KNOWN_EXTENSIONS2 = PEXT2_REPLACEMENTDELTAS | PEXT2_PREDINFO;
constexpr uint32_t KNOWN_PROTOCOLFLAGS = PROTOFLAG_SHORTANGLE | PROTOFLAG_FLOATANGLE | PROTOFLAG_24BITCOORD |
                                         PROTOFLAG_FLOATCOORD | 0x20 | PROTOFLAG_INT32COORD;

// Names stay here between reading and loading. Slot 0 is unused, and slots past the current counts
// may hold names of an earlier map.
char modelnames[MAX_MODELS][MAX_NAME];
char soundnames[MAX_SOUNDS][MAX_NAME];

void ReadProtocol() {
    for (;;) {
        // Extension words come first, each followed by its mask, for example BRU2, mask, then the
        // protocol number, which ends the loop.
        const int word = MSG_ReadLong();
        if (static_cast<uint32_t>(word) == BRUX) {
            cl.extensions1 = static_cast<uint32_t>(MSG_ReadLong());
            // An unsupported extension could change the layout of later messages, so the client
            // refuses it instead of misreading them.
            if (const uint32_t unknown = cl.extensions1 & ~KNOWN_EXTENSIONS1)
                Host_Error("Server returned BRU1 protocol extensions that are not supported (%#x)", unknown);
            continue;
        }
        if (static_cast<uint32_t>(word) == BRU2) {
            cl.extensions2 = static_cast<uint32_t>(MSG_ReadLong());
            if (const uint32_t unknown = cl.extensions2 & ~KNOWN_EXTENSIONS2)
                Host_Error("Server returned BRU2 protocol extensions that are not supported (%#x)", unknown);
            continue;
        }
        if (word != PROTOCOL_BASEKORVA && word != PROTOCOL_OMBR && word != PROTOCOL_TVK) {
            Con_Printf("\n");
            Host_Error("Server returned version %i, not %i or %i or %i", word, PROTOCOL_BASEKORVA, PROTOCOL_OMBR,
                       PROTOCOL_TVK);
        }
        cl.protocol = word;
        break;
    }
    cl.protocolflags = 0;
    if (cl.protocol == PROTOCOL_TVK) {
        cl.protocolflags = static_cast<uint32_t>(MSG_ReadLong());
        // Unlike unknown extensions, unknown flags only warn.
        if (cl.protocolflags & ~KNOWN_PROTOCOLFLAGS)
            Con_Warning("PROTOCOL_TVK protocolflags %i contains unsupported flags\n",
                        static_cast<int>(cl.protocolflags));
    }
}

void PrintBanner() {
    char line[42];  // a bar of at most 40 characters, a line end and the terminator
    // A console 80 wide gets 40 bar characters, a line end and the terminator, which fills all 42
    // bytes. One of 1 to 40 gets no line end, as the bar already fills its row.
    const int width = std::min(con_linewidth > 0 ? con_linewidth : 40, 40);
    line[0] = '\x1D';
    std::memset(line + 1, 0x1E, static_cast<size_t>(std::max(width - 2, 0)));
    line[width - 1] = '\x1F';
    int length = width;
    if (width < con_linewidth) line[length++] = '\n';
    line[length] = 0;
    Con_Printf("\n%s\n", line);
    Con_Printf("%c%s\n", 2, cl.levelname);
    if (cl.extensions2 & PEXT2_REPLACEMENTDELTAS)
        Con_Printf("Using protocol bru%i", cl.protocol);
    else
        Con_Printf("Using protocol %i", cl.protocol);
    Con_Printf("\n");
}

// Names from index 1 until an empty one; returns how many arrived.
int ReadNames(char (*names)[MAX_NAME], int limit, const char* toomany) {
    // Starts at 1, so two names return 3 and callers loop while i is below the result.
    int count = 1;
    for (;; ++count) {
        const char* name = MSG_ReadString();
        if (!name[0] || msg_badread) break;
        // Tested before the copy, so the last slot written is limit - 1.
        if (count == limit) Host_Error("%s", toomany);
        std::snprintf(names[count], MAX_NAME, "%s", name);
    }
    return count;
}

// Models and sounds that the new map shares with the old one should survive its loading in the cache.
void KeepCachedModel(const char* name) {
    model_t* model = Mod_FindName(name);
    if (model->loadstate == 0 && model->modeltype == MODEL_ALIAS) Cache_Check(&model->cachelink);
}

void KeepCachedSound(const char* name) {
    if (sfx_t* sfx = S_FindName(name)) Cache_Check(&sfx->cache);
}

void ReadPrecacheLists(int& nummodels, int& numsounds) {
    std::memset(cl.modelprecache, 0, sizeof cl.modelprecache);
    nummodels = ReadNames(modelnames, MAX_MODELS, "Server sent too many model precaches");
    for (int i = 1; i < nummodels; ++i) KeepCachedModel(modelnames[i]);
    if (nummodels >= 256) Con_DWarning("%i models exceeds standard limit of 256 (max = %d).\n", nummodels, MAX_MODELS);

    std::memset(cl.soundprecache, 0, sizeof cl.soundprecache);
    numsounds = ReadNames(soundnames, MAX_SOUNDS, "Server sent too many sound precaches");
    if (sound_started)
        for (int i = 1; i < numsounds; ++i) KeepCachedSound(soundnames[i]);
    if (numsounds >= 256) Con_DWarning("%i sounds exceeds standard limit of 256 (max = %d).\n", numsounds, MAX_SOUNDS);
}

void SetMapName(const char* path) {
    const char* base = path;
    // maps/start.bsp becomes start; both kinds of slash end a directory.
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') base = c + 1;
    std::snprintf(cl.mapname, sizeof cl.mapname, "%s", base);
    if (char* dot = std::strrchr(cl.mapname, '.')) *dot = 0;
}

void LoadPrecaches(int nummodels, int numsounds) {
    for (int i = 1; i < nummodels; ++i) {
        // The index is the number the server uses for the model later, so slots must keep the
        // order of arrival. A missing model is an error, while a sound's result is stored
        // unchecked.
        cl.modelprecache[i] = Mod_LoadModel(Mod_FindName(modelnames[i]), false);
        if (!cl.modelprecache[i]) Host_Error("Model %s not found", modelnames[i]);
    }
    for (int i = 1; i < numsounds; ++i) cl.soundprecache[i] = S_PrecacheSound(soundnames[i]);
}

}  // namespace

void CL_ParseServerInfo() {
    Con_DPrintf("Serverinfo packet received.\n");
    if (cls.playingdemo) client_hooks.ShowLoadingPlaque();
    // ReadProtocol stores extension masks only when they arrive, so it counts on the old ones
    // being gone.
    CL_ClearState();

    ReadProtocol();
    // Read only to move past it; the player count follows.
    if (cl.extensions2 & PEXT2_PREDINFO) MSG_ReadString();

    const int maxclients = MSG_ReadByte();
    if (maxclients < 1 || maxclients > MAX_SCOREBOARD)
        Host_Error("Bad maxclients (%u) from server", static_cast<unsigned>(maxclients));
    cl.maxclients = maxclients;
    cl.scores =
        static_cast<playerscore_t*>(Hunk_Alloc(cl.maxclients * static_cast<int>(sizeof(playerscore_t)), "scores"));
    cl.gametype = MSG_ReadByte();
    std::snprintf(cl.levelname, sizeof cl.levelname, "%s", MSG_ReadString());
    PrintBanner();

    int nummodels = 0;
    int numsounds = 0;
    // The count includes the unused slot 0, so below 2 means that no name arrived.
    ReadPrecacheLists(nummodels, numsounds);
    // Without a world there is nothing to load the map into.
    if (nummodels < 2) Host_Error("Server sent no world model");
    SetMapName(modelnames[1]);
    LoadPrecaches(nummodels, numsounds);
    if (cl.modelprecache[1]->modeltype != MODEL_BRUSH) Host_Error("Server sent no world model");

    // Together with cl.entities this pointer is what the other message commands test to see
    // whether a map exists.
    cl.worldmodel = cl.modelprecache[1];
    cl.entities[0].model = cl.worldmodel;
    // The renderer's set-up for the map needs the renderer; without one (a test) there is nothing to prepare.
    if (vulkan_globals.device != VK_NULL_HANDLE) R_NewMap();

    Con_ForgetCenterPrint();
    noclip_angle_flag = 0;
    dev_stats = {};
    dev_peakstats = {};
    CL_RearmFastUpdateWarning();
    Hunk_Check();

    cl.awaitingreset = 1;
    if (cl.extensions2 & PEXT2_REPLACEMENTDELTAS) {
        // Queues an acknowledgement of frame -1, which goes out with the next CL_SendMove although
        // no entity frame of this map has arrived yet.
        cl.ackframes[0] = -1;
        cl.ackframecount = 1;
    } else {
        cl.ackframecount = 0;
    }
    cl.effectnamesready = (cl.extensions2 != 0 || (cl.extensions1 & PEXT1_CSKC)) ? 1 : 0;
}
