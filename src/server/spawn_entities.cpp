/*
 * Reads a level's entity text block by block, fills an edict from each and runs the script
 * function that brings it to life. A block must be parsed before it can be judged, since the
 * filter and the function lookup both read the edict's fields. Spawn functions run straight away,
 * in text order, so one can't count on entities from later blocks.
 */
#include "server/spawn_entities.h"

#include <cstdio>

#include "core/console.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/numbers.h"
#include "core/tokens.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/entity_text.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"

namespace {

constexpr int SPAWNFLAG_NOT_EASY = 256;
constexpr int SPAWNFLAG_NOT_MEDIUM = 512;
constexpr int SPAWNFLAG_NOT_HARD = 1024;
constexpr int SPAWNFLAG_NOT_DEATHMATCH = 2048;

bool Inhibited(edict_t* ed) {
    const int flags = FloatToInt<int32_t>(ED_Float(ed, FIELD_SPAWNFLAGS));
    // Deathmatch looks at its own flag alone and ignores skill. Flags of 1792 (256 + 512 + 1024)
    // keep an entity out at skill 0 and above, yet leave it in for deathmatch.
    if (deathmatch.value != 0) return flags & SPAWNFLAG_NOT_DEATHMATCH;
    if (current_skill < 0) return false;
    if (current_skill == 0) return flags & SPAWNFLAG_NOT_EASY;
    if (current_skill == 1) return flags & SPAWNFLAG_NOT_MEDIUM;
    // Skill 2 and everything above it.
    return flags & SPAWNFLAG_NOT_HARD;
}

// A builtin is no spawn function: entering one through the interpreter would jump to no statement.
progsfunction_t* ScriptFunction(const char* name) {
    progsfunction_t* function = ED_LookupFunction(name);
    return function && function->first_statement > 0 ? function : nullptr;
}

progsfunction_t* SpawnFunction(const char* classname, bool* prefixed) {
    char prefixed_name[1024];
    // The prefixed name wins: for "door", spawnfunc_door is tried first and plain door only if
    // that is no script function.
    std::snprintf(prefixed_name, sizeof prefixed_name, "spawnfunc_%s", classname);
    if (progsfunction_t* function = ScriptFunction(prefixed_name)) {
        *prefixed = true;
        return function;
    }
    *prefixed = false;
    return ScriptFunction(classname);
}

void Discard(edict_t* ed, const char* why) {
    Con_SafePrintf("%s", why);
    // Dumped before it is freed, while its fields still describe the faulty block.
    ED_DumpToConsole(ed);
    ED_MarkFree(ed);
}

}  // namespace

void ED_LoadFromFile(const char* data) {
    kcvm_t* vm = pr_current_vm;
    // Set before any block runs, so that spawn functions read the level's time.
    pr_globals[GLOBAL_TIME].f = static_cast<float>(vm->time);
    int inhibited = 0;
    bool announced_prefix = false;
    for (edict_t* ed = nullptr;;) {
        data = COM_ParseToken(data);
        if (!data) break;
        if (com_token[0] != '{') Host_Error("ED_LoadFromFile: found %s when expecting {", com_token);
        // `ed` is null only for the first block, which therefore lands in edict 0.
        ed = ed ? ED_Alloc() : EDICT_NUM(0);
        data = ED_ParseEdict(data, ed);

        if (Inhibited(ed)) {
            ED_MarkFree(ed);
            ++inhibited;
            continue;
        }
        const int classname = ED_Int(ed, FIELD_CLASSNAME);
        if (!classname) {
            Discard(ed, "No classname for:\n");
            continue;
        }
        bool prefixed;
        progsfunction_t* function = SpawnFunction(PR_GetString(classname), &prefixed);
        if (!function) {
            Discard(ed, "No spawn function for:\n");
            continue;
        }
        if (prefixed && !announced_prefix) {
            Con_DPrintf2("Using RX_SV_SPAWNFUNC_PREFIX\n");
            announced_prefix = true;
        }
        // The spawn function takes no argument; it finds its entity through self.
        pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(ed);
        PR_ExecuteProgram(static_cast<int>(function - vm->functions));
    }
    Con_DPrintf("%i entities inhibited\n", inhibited);
}
