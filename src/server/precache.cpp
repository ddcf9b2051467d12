/*
 * Both functions search a list from slot 0 to the first empty slot, compare by text, and put a new
 * name in that slot, so the lists must have no gaps. Once the level is active, an addition is also
 * written to the clients' reliable buffers, in one message form shared by models and sounds.
 */
#include "server/precache.h"

#include <cstring>

#include "core/console.h"
#include "core/message.h"
#include "core/protocol.h"
#include "models/model_table.h"
#include "server/server.h"

namespace {

// Only a client that speaks the extensions understands a late precache; one without them would end its game.
constexpr int SOUND_MARKER = 0x8000;

// The index alone tells the kinds apart: model 5 goes out as 5 and sound 5 as 0x8005, so a plain
// index must stay below 0x8000.
void AnnounceLatePrecache(int index, const char* name) {
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        if (!client->active || client->ext2_flags == 0) continue;
        MSG_WriteByte(&client->reliable, svcrx_precache);
        MSG_WriteShort(&client->reliable, index);
        MSG_WriteString(&client->reliable, name);
    }
}

}  // namespace

int SV_AddModelPrecache(const char* name) {
    int index = 0;
    for (; index < MAX_MODELS && sv.model_precache[index]; ++index)
        if (std::strcmp(sv.model_precache[index], name) == 0) return index;
    if (index == MAX_MODELS) return 0;
    if (sv.server_phase == SERVER_ACTIVE) AnnounceLatePrecache(index, name);
    sv.model_precache[index] = name;
    sv.models[index] = Mod_LoadModel(Mod_FindName(name), index == 1);
    return index;
}

int SV_AddSoundPrecache(const char* name) {
    const bool late = sv.server_phase == SERVER_ACTIVE;
    int index = 0;
    for (; index < MAX_SOUNDS && sv.sound_precache[index]; ++index) {
        if (std::strcmp(sv.sound_precache[index], name) != 0) continue;
        // A repeat is reported too, but not announced, since the list does not change.
        if (late) Con_Warning("PF_precache_sound(\"%s\"): Precache should only be done in spawn functions\n", name);
        return index;
    }
    if (index == MAX_SOUNDS) return 0;
    if (late) {
        Con_Warning("PF_precache_sound(\"%s\"): Precache should only be done in spawn functions\n", name);
        AnnounceLatePrecache(index | SOUND_MARKER, name);
    }
    sv.sound_precache[index] = name;
    return index;
}
