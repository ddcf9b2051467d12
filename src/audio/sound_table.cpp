// The table of named sound effects: one hunk block, filled in order and never emptied, with a hash of the names
// beside it, since the client looks names up for every sound it starts.
#include <array>
#include <cstring>

#include "audio/sample_loader.h"
#include "audio/sound.h"
#include "core/errors.h"

sfx_t* known_sfx = nullptr;
int num_sfx = 0;

namespace {

constexpr int HASH_SIZE = 2048;  // a power of two

std::array<int16_t, HASH_SIZE> hash_heads;  // the newest record of each bucket, -1 for none
std::array<int16_t, SOUND_MAX_SFX> hash_next;

unsigned int HashName(const char* name) {
    unsigned int hash = 2166136261u;
    for (; *name; ++name) hash = (hash ^ static_cast<unsigned char>(*name)) * 16777619u;
    return hash & (HASH_SIZE - 1);
}

}  // namespace

sfx_t* S_FindName(const char* name) {
    if (!name) Sys_Error("S_FindName: NULL");
    if (std::strlen(name) >= SOUND_NAME_LENGTH) Sys_Error("Sound name too long: %s", name);
    if (num_sfx == 0) hash_heads.fill(-1);  // a new, empty table

    const unsigned int bucket = HashName(name);
    for (int i = hash_heads[bucket]; i != -1; i = hash_next[i])
        if (std::strcmp(known_sfx[i].name, name) == 0) return &known_sfx[i];

    if (num_sfx == SOUND_MAX_SFX) Sys_Error("S_FindName: out of sfx_t");
    sfx_t* sfx = &known_sfx[num_sfx];
    std::strncpy(sfx->name, name, SOUND_NAME_LENGTH - 1);
    sfx->name[SOUND_NAME_LENGTH - 1] = 0;
    sfx->cache.data = nullptr;
    hash_next[num_sfx] = hash_heads[bucket];
    hash_heads[bucket] = static_cast<int16_t>(num_sfx);
    ++num_sfx;
    return sfx;
}

sfx_t* S_PrecacheSound(const char* name) {
    if (!sound_started || nosound.value != 0) return nullptr;
    sfx_t* sfx = S_FindName(name);
    if (precache.value != 0) S_LoadSfx(sfx);
    return sfx;
}
