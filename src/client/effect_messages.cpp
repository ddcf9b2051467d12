/*
 * Keeps the client's numbered list of effect names and starts the effects that the server requests
 * by number. Names enter through CL_ParsePrecache, at a number the message gives, or through
 * CL_RegisterParticleEffect, at the first free one; each entry pairs the name with the type that
 * PSys_FindType returned for it. CL_ParseParticleEffect turns a number from the wire into that
 * type through EffectType, and starts nothing when the number has no name.
 */
#include "client/effect_messages.h"

#include <cstdio>
#include <cstring>

#include "audio/sound.h"
#include "client/fast_updates.h"
#include "core/console.h"
#include "core/effect_names.h"
#include "core/hunk.h"
#include "core/message.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_trails.h"
#include "effects/effect_types.h"
#include "models/model_table.h"
#include "scene/client_state.h"

namespace {

constexpr int MAX_NAME = 64;
enum : int { PRECACHE_MODEL = 0, PRECACHE_EFFECT = 1, PRECACHE_SOUND = 2 };

// The callers' text may sit in a stack buffer, while a list entry keeps its pointer, so the entry
// needs a copy that lasts.
char* HunkCopy(const char* text) {
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(Hunk_Alloc(static_cast<int>(length + 1), "unknown"));
    std::memcpy(copy, text, length + 1);
    return copy;
}

vec3_t ReadVector() {
    vec3_t v;
    for (int i = 0; i < 3; ++i) v[i] = MSG_ReadCoord(cl.protocolflags);
    return v;
}

// The scripted effect type of a listed effect number, or -1 when it names none.
int EffectType(int number) {
    if (number < 0 || number >= MAX_PARTICLETYPES || !cl.effectprecache[number].name) return -1;
    return cl.effectprecache[number].index;
}

void RegisterName(const char* name) {
    CL_RegisterParticleEffect(name);
}

}  // namespace

void CL_ParsePrecache() {
    // The mask undoes the sign of the 16-bit read. A word of 0x4005 then splits into kind 1, an
    // effect, and index 5.
    const int word = MSG_ReadShort() & 0xFFFF;
    char name[MAX_NAME];
    // Names are kept as the server-info lists keep them.
    std::snprintf(name, sizeof name, "%s", MSG_ReadString());
    if (msg_badread) return;
    const int index = word & 0x3FFF;
    if (index >= MAX_MODELS) return;
    switch (word >> 14) {
        case PRECACHE_MODEL:
            cl.modelprecache[index] = name[0] ? Mod_LoadModel(Mod_FindName(name), false) : nullptr;
            break;
        case PRECACHE_EFFECT:
            if (!name[0]) {
                // An empty name clears the entry, and EffectType then answers -1 for its number.
                cl.effectprecache[index] = {nullptr, -1};
            } else {
                // A name sent again keeps its copy, so that repeats cannot use the hunk up.
                const char* old = cl.effectprecache[index].name;
                char* copy = old && std::strcmp(old, name) == 0 ? cl.effectprecache[index].name : HunkCopy(name);
                cl.effectprecache[index] = {copy, PSys_FindType(name)};
            }
            break;
        case PRECACHE_SOUND: cl.soundprecache[index] = S_PrecacheSound(name); break;
        default: Con_Warning("CL_ParsePrecache: unsupported precache type\n"); break;
    }
}

void CL_ParseParticleEffect(int kind) {
    if (kind < 0) {
        const int number = MSG_ReadShort();
        cliententity_t* entity = CL_EntityNum(number);
        const int effect = MSG_ReadShort();
        const vec3_t start = ReadVector();
        const vec3_t end = ReadVector();
        const int type = EffectType(effect);
        // All fields are read before this test, so that an ignored trail still leaves the read
        // position at the next message.
        if (type < 0 || r_bruparticles.value == 0 || !PSys_IsDefined(type)) return;
        PSys_RunTrail(start, end, PSys_LiquidSwitch(type, start), 1.0f, &entity->trailslot, number);
        return;
    }
    const int effect = MSG_ReadShort();
    const vec3_t origin = ReadVector();
    vec3_t direction = vec3_origin;
    int count = 1;
    if (kind == 0) {
        direction = ReadVector();
        // The count is unsigned on the wire: 40000 would otherwise arrive as -25536.
        count = MSG_ReadShort() & 0xFFFF;
    }
    const int type = EffectType(effect);
    if (type < 0 || msg_badread) return;
    PSys_RunEffect(origin, &direction, static_cast<float>(count), type, nullptr);
}

// The search ends at the first empty entry and fills it. Entry 0 is never given out, which leaves
// 0 free to mean a full list.
int CL_RegisterParticleEffect(const char* name) {
    for (int i = 1; i < MAX_PARTICLETYPES; ++i) {
        effectprecacheentry_t& entry = cl.effectprecache[i];
        if (!entry.name) {
            entry = {HunkCopy(name), PSys_FindType(name)};
            return i;
        }
        if (std::strcmp(entry.name, name) == 0) return i;
    }
    return 0;
}

void CL_RegisterEffectNames() {
    if (cl.effectnamesready) return;
    // Set before the work, so the names are listed and the warning printed just once until the
    // flag is cleared.
    cl.effectnamesready = 1;
    PSys_FindType("effectinfo.");
    // The order of enumeration decides the numbers, as each new name takes the next free entry.
    COM_EnumerateEffectNames(RegisterName);
    Con_Warning("Received svcrx_pointparticles1 but extension not active\n");
}
