/*
 * Keeps the level's list of particle effect names, where a name's index is its number on the wire.
 * Looking up a name stores it if it is new, and clients hear of it at once when the level is
 * already running.
 */
#include "server/particle_precache.h"

#include <cstring>

#include "core/hunk.h"
#include "core/message.h"
#include "core/protocol.h"
#include "server/multicast.h"
#include "server/server.h"

namespace {

// Set on top of the index in the message: effect 5 goes out as 0x4005.
constexpr int EFFECT_MARKER = 0x4000;

void AnnounceLatePrecache(int index, const char* name) {
    MSG_WriteByte(&sv.multicast_buffer, svcrx_precache);
    MSG_WriteShort(&sv.multicast_buffer, index | EFFECT_MARKER);
    MSG_WriteString(&sv.multicast_buffer, name);
    SV_DispatchMulticast(MULTICAST_ALL_R, vec3_origin, 0, PEXT2_REPLACEMENTDELTAS);
}

}  // namespace

// The list fills without gaps from index 1, so the first empty entry proves the name absent and is
// the place for it. 0 means the list is full.
int SV_FindParticleEffect(const char* name, bool* found) {
    *found = false;
    for (int index = 1; index < MAX_PARTICLE_EFFECTS; ++index) {
        if (!sv.particle_precache[index]) return index;
        if (std::strcmp(sv.particle_precache[index], name) == 0) {
            *found = true;
            return index;
        }
    }
    return 0;
}

void SV_StoreParticleEffect(int index, const char* name) {
    if (sv.server_phase == SERVER_ACTIVE) AnnounceLatePrecache(index, name);
    const size_t length = std::strlen(name);
    // The list outlives the script's text, which a later temp string may overwrite.
    auto* copy = static_cast<char*>(Hunk_Alloc(static_cast<int>(length + 1), "unknown"));
    std::memcpy(copy, name, length + 1);
    sv.particle_precache[index] = copy;
}

int SV_ParticleEffectIndex(const char* name) {
    bool found;
    const int index = SV_FindParticleEffect(name, &found);
    if (found || index == 0) return index;
    SV_StoreParticleEffect(index, name);
    return index;
}
