// The table of named sound effects: one hunk block, filled in order and never emptied.
#include <cstring>

#include "audio/sample_loader.h"
#include "audio/sound.h"
#include "core/errors.h"

sfx_t* known_sfx = nullptr;
int num_sfx = 0;

sfx_t* S_FindName(const char* name) {
    if (!name) Sys_Error("S_FindName: NULL");
    if (std::strlen(name) >= SOUND_NAME_LENGTH) Sys_Error("Sound name too long: %s", name);

    for (int i = 0; i < num_sfx; ++i)
        if (std::strcmp(known_sfx[i].name, name) == 0) return &known_sfx[i];

    if (num_sfx == SOUND_MAX_SFX) Sys_Error("S_FindName: out of sfx_t");
    sfx_t* sfx = &known_sfx[num_sfx++];
    std::strncpy(sfx->name, name, SOUND_NAME_LENGTH - 1);
    sfx->name[SOUND_NAME_LENGTH - 1] = 0;
    sfx->cache.data = nullptr;
    return sfx;
}

sfx_t* S_PrecacheSound(const char* name) {
    if (!sound_started || nosound.value != 0) return nullptr;
    sfx_t* sfx = S_FindName(name);
    if (precache.value != 0) S_LoadSfx(sfx);
    return sfx;
}
