/*
 * Turns effect names into numbers and numbers into effects, once for the server's program and once
 * for the client's. The server side stores names in its precache list and builds trail and point
 * messages in the multicast buffer, which is then dispatched. The client side searches the
 * server's names first, adds unknown ones to a list of its own under negative numbers, and plays
 * effects directly. Both sides share the argument readers, so a script call has the same form on
 * each.
 */
#include "builtins/particle_builtins.h"

#include <cstring>

#include "builtins/args.h"
#include "core/console.h"
#include "core/effect_names.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/message.h"
#include "core/protocol.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_trails.h"
#include "effects/effect_types.h"
#include "scene/client_state.h"
#include "server/multicast.h"
#include "server/particle_precache.h"
#include "server/server.h"
#include "vm/interpreter.h"

namespace {

constexpr int MAX_PRECACHE_WARNINGS = 3;
constexpr int MAX_POINT_COUNT = 65535;
constexpr int MULTICAST_ALL_UNRELIABLE = 1;

// Counts warnings already given, so that a script which keeps precaching late cannot flood the
// console.
int precache_warnings;

void WarnLatePrecache(const char* name) {
    if (precache_warnings >= MAX_PRECACHE_WARNINGS) return;
    ++precache_warnings;
    Con_Warning("PF_sv_particleeffectnum(%s): Precache should only be done in spawn functions\n", name);
}

// The numbering must match the clients', which enumerate the same names when effectinfo is in use.
bool WantsEnumeratedNames(const char* name) {
    return std::strncmp(name, "effectinfo.", 11) == 0 || std::strstr(r_particledesc.string, "effectinfo");
}

void EnumerateEffect(const char* name) {
    SV_ParticleEffectIndex(name);
}

struct trailargs_t {
    int effect;
    int entity;
};

// Programs pass (effect, entity) or (entity, effect); a second argument small enough to be an entity value is one.
trailargs_t TrailArguments(bool need_entity_first_when_zero) {
    // Separates the two orders by raw bits: the float 1.0 read as unsigned is 1065353216, while
    // entity values stay below the edict size times the edict limit.
    const uint32_t limit = static_cast<uint32_t>(pr_current_vm->edict_size) * MAX_EDICTS_LIMIT;
    const bool second_is_entity = PF_Parm(1)->u < limit;
    const int entity_arg = second_is_entity ? 1 : 0;
    const int effect_arg = second_is_entity ? 0 : 1;
    // When set, the entity argument is converted even if the effect is 0. Otherwise an effect of 0
    // returns before the entity is looked at.
    if (need_entity_first_when_zero) {
        const int entity = PF_EdictNumber(entity_arg);
        return {PF_FloatToInt(effect_arg), entity};
    }
    const int effect = PF_FloatToInt(effect_arg);
    if (effect == 0) return {0, 0};
    return {effect, PF_EdictNumber(entity_arg)};
}

struct pointargs_t {
    int effect;
    vec3_t origin;
    vec3_t dir;
    int count;
};

pointargs_t PointArguments() {
    // The defaults, no direction and a count of 1, are exactly what the server's short message
    // form stands for.
    pointargs_t a{PF_FloatToInt(0), PF_Vector(1), vec3_origin, 1};
    if (PF_ArgCount() >= 3) a.dir = PF_Vector(2);
    if (PF_ArgCount() >= 4) a.count = PF_FloatToInt(3);
    return a;
}

int FindServerEffect(const char* name) {
    // Slot 0 is never used, so 0 can mean not found. The names are taken to be contiguous: the
    // search ends at the first empty slot.
    for (int i = 1; i < MAX_PARTICLETYPES && cl.effectprecache[i].name; ++i)
        if (std::strcmp(cl.effectprecache[i].name, name) == 0) return i;
    return 0;
}

}  // namespace

void PR_ResetParticleWarnings() {
    precache_warnings = 0;
}

void PF_sv_particleeffectnum() {
    const char* name = PF_String(0);
    // Sets the result for an empty name; the real number replaces it at the end.
    PF_ReturnFloat(0);
    if (!name[0]) return;
    // Done only while the list is empty, so the enumerated names take their numbers before this
    // one does.
    if (!sv.particle_precache[1] && WantsEnumeratedNames(name)) COM_EnumerateEffectNames(EnumerateEffect);
    const bool active = sv.server_phase == SERVER_ACTIVE;
    bool found;
    // The index is either the name's existing slot or the one to store it in, and `found` tells
    // which. 0 means there is no slot left.
    const int index = SV_FindParticleEffect(name, &found);
    if (index == 0) PR_RaiseError("PF_sv_particleeffectnum: overflow");
    if (found) {
        // A known name draws the warning only with pr_checkextension at 0, while a new name during
        // play draws it regardless.
        if (active && pr_checkextension.value == 0) WarnLatePrecache(name);
    } else {
        if (active) WarnLatePrecache(name);
        SV_StoreParticleEffect(index, name);
    }
    PF_ReturnFloat(static_cast<float>(index));
}

void PF_sv_trailparticles() {
    const trailargs_t a = TrailArguments(true);
    // This must come before the first write, or a partial message would be left in the multicast
    // buffer.
    if (a.effect <= 0) return;
    sizebuf_t* msg = &sv.multicast_buffer;
    const vec3_t start = PF_Vector(2), end = PF_Vector(3);
    MSG_WriteByte(msg, svc_trailparticles);
    MSG_WriteShort(msg, a.entity);
    MSG_WriteShort(msg, a.effect);
    for (int c = 0; c < 3; ++c) MSG_WriteCoord(msg, start[c], sv.protocolflags);
    for (int c = 0; c < 3; ++c) MSG_WriteCoord(msg, end[c], sv.protocolflags);
    SV_DispatchMulticast(MULTICAST_ALL_UNRELIABLE, start, 0, PEXT2_REPLACEMENTDELTAS);
}

void PF_sv_pointparticles() {
    pointargs_t a = PointArguments();
    if (a.effect <= 0) return;
    // The count travels as 16 bits, so 70000 is sent as 65535 rather than wrapping to 4464.
    if (a.count > MAX_POINT_COUNT) a.count = MAX_POINT_COUNT;
    if (a.count < 1) return;
    sizebuf_t* msg = &sv.multicast_buffer;
    // The short form carries neither direction nor count, so it is usable only when both have
    // their default values.
    const bool short_form = a.count == 1 && a.dir[0] == 0 && a.dir[1] == 0 && a.dir[2] == 0;
    MSG_WriteByte(msg, short_form ? svc_pointparticles1 : svc_pointparticles);
    MSG_WriteShort(msg, a.effect);
    for (int c = 0; c < 3; ++c) MSG_WriteCoord(msg, a.origin[c], sv.protocolflags);
    if (!short_form) {
        for (int c = 0; c < 3; ++c) MSG_WriteCoord(msg, a.dir[c], sv.protocolflags);
        MSG_WriteShort(msg, a.count);
    }
    SV_DispatchMulticast(MULTICAST_PVS, a.origin, 0, PEXT2_REPLACEMENTDELTAS);
}

int PR_ClientEffectType(int number) {
    if (number >= 1 && number < MAX_PARTICLETYPES)
        return cl.effectprecache[number].name ? cl.effectprecache[number].index : -1;
    // Negative numbers index the client's own list by magnitude: -3 reads slot 3. The bounds keep
    // the negated number inside the array.
    if (number <= -1 && number > -MAX_PARTICLETYPES)
        return cl.cskceffectprecache[-number].name ? cl.cskceffectprecache[-number].index : -1;
    return -1;
}

void PF_cl_particleeffectnum() {
    const char* name = PF_String(0);
    PF_ReturnFloat(0);
    if (!name[0]) return;
    if (const int server = FindServerEffect(name)) {
        PF_ReturnFloat(static_cast<float>(server));
        return;
    }
    for (int i = 1; i < MAX_PARTICLETYPES; ++i) {
        effectprecacheentry_t& entry = cl.cskceffectprecache[i];
        // Slots fill in order, so the first empty one proves the name is not in the list and
        // becomes its place.
        if (entry.name && std::strcmp(entry.name, name) != 0) continue;
        if (!entry.name) {
            const size_t length = std::strlen(name);
            entry.name = static_cast<char*>(Hunk_Alloc(static_cast<int>(length + 1), "unknown"));
            std::memcpy(entry.name, name, length + 1);
            // The type is resolved once here, so later plays only read the stored index.
            entry.index = PSys_FindType(name);
        }
        PF_ReturnFloat(static_cast<float>(-i));
        return;
    }
    // Reached only when every slot holds some other name.
    PR_RaiseError("PF_cl_particleeffectnum: overflow");
}

void PF_cl_trailparticles() {
    const trailargs_t a = TrailArguments(false);
    // Only 0 is refused, unlike on the server, because negative numbers are valid effects here.
    if (a.effect == 0) return;
    PSys_ParticleTrail(PF_Vector(2), PF_Vector(3), PR_ClientEffectType(a.effect), static_cast<float>(host_frametime),
                       -a.entity, 0, nullptr);
}

void PF_cl_pointparticles() {
    const pointargs_t a = PointArguments();
    if (a.effect == 0 || a.count < 1) return;
    PSys_RunEffect(a.origin, &a.dir, static_cast<float>(a.count), PR_ClientEffectType(a.effect), nullptr);
}
