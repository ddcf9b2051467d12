// Edicts of the active instance: conversions, allocation and freeing, lookups by name, level strings.
#include "vm/edict.h"

#include <cstring>

#include "core/errors.h"
#include "core/hunk.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"
#include "vm/tables.h"
#include "vm/vm_strings.h"

namespace {

constexpr float REUSE_DELAY = 0.5f;
constexpr float LEVEL_START_TIME = 2.0f;

edict_t* EdictAt(const kcvm_t* vm, int number) {
    return reinterpret_cast<edict_t*>(vm->edicts + static_cast<size_t>(number) * vm->edict_size);
}

// An edict freed at 10.0 is refused at 10.3 and taken at 10.6; one freed before 2.0 is reusable at
// once.
bool Reusable(const kcvm_t* vm, const edict_t* ed) {
    return ed->free && (ed->freetime < LEVEL_START_TIME || vm->time - ed->freetime > REUSE_DELAY);
}

template <typename T>
T* Lookup(const std::unordered_map<std::string_view, int32_t>& table, T* array, const char* name) {
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &array[found->second];
}

}  // namespace

edict_t* PROG_TO_EDICT(int32_t entity) {
    return reinterpret_cast<edict_t*>(pr_current_vm->edicts + entity);
}

int32_t EDICT_TO_PROG(const edict_t* ed) {
    return static_cast<int32_t>(reinterpret_cast<const uint8_t*>(ed) - pr_current_vm->edicts);
}

edict_t* EDICT_NUM(int number) {
    const kcvm_t* vm = pr_current_vm;
    // The limit is max_edicts, so an edict not yet in use can be reached, unlike in NUM_FOR_EDICT.
    if (number < 0 || number >= vm->max_edicts) Host_Error("EDICT_NUM: bad number %i", number);
    return EdictAt(vm, number);
}

int NUM_FOR_EDICT(const edict_t* ed) {
    const kcvm_t* vm = pr_current_vm;
    const auto offset =
        static_cast<intptr_t>(reinterpret_cast<uintptr_t>(ed) - reinterpret_cast<uintptr_t>(vm->edicts));
    const intptr_t number = vm->edict_size ? offset / vm->edict_size : -1;
    // The division rounds toward zero, so a pointer just below the block would give number 0; the
    // offset's sign is tested for that. A pointer into the middle of an edict gives that edict's
    // number.
    if (offset < 0 || number >= vm->num_edicts) Host_Error("NUM_FOR_EDICT: bad pointer");
    return static_cast<int>(number);
}

edict_t* PR_CheckedEdict(int32_t entity) {
    uint32_t number;
    if (!PR_EntityNumber(pr_current_vm, static_cast<uint32_t>(entity), &number))
        PR_RaiseError("bad entity value %i", entity);
    return EdictAt(pr_current_vm, static_cast<int>(number));
}

edict_t* ED_Alloc() {
    kcvm_t* vm = pr_current_vm;
    std::set<int32_t>& free_edicts = PR_Tables().free_edicts;
    // The set is ordered, so the first match is the lowest number; starting at reserved_edicts
    // keeps the reserved ones out of reach.
    for (auto it = free_edicts.lower_bound(vm->reserved_edicts); it != free_edicts.end();) {
        edict_t* ed = EdictAt(vm, *it);
        // An entry whose edict is in use or past num_edicts is stale and is dropped on the way.
        if (!ed->free || *it >= vm->num_edicts) {
            it = free_edicts.erase(it);
            continue;
        }
        if (!Reusable(vm, ed)) {
            ++it;
            continue;
        }
        free_edicts.erase(it);
        // Only the program's fields are cleared; the engine header keeps its other values, while a
        // new edict is zeroed whole.
        std::memset(ED_Fields(ed), 0, sizeof(kcvalue_t) * vm->entityfields);
        ed->free = 0;
        return ed;
    }
    if (vm->num_edicts >= vm->max_edicts) Host_Error("ED_Alloc: no free edicts (max_edicts is %i)", vm->max_edicts);
    edict_t* ed = EdictAt(vm, vm->num_edicts++);
    std::memset(static_cast<void*>(ed), 0, vm->edict_size);
    return ed;
}

// Takes the edict out of its area list and resets the fields named here. The others keep their
// values until ED_Alloc hands the edict out again.
void ED_MarkFree(edict_t* ed) {
    kcvm_t* vm = pr_current_vm;
    // Clearing both pointers makes a second call skip the unlinking.
    if (ed->area.prev) {
        ed->area.prev->next = ed->area.next;
        ed->area.next->prev = ed->area.prev;
        ed->area.prev = ed->area.next = nullptr;
    }
    ed->free = 1;
    kcvalue_t* fields = ED_Fields(ed);
    fields[FIELD_MODEL].i = 0;
    fields[FIELD_FRAME].f = 0;
    fields[FIELD_TAKEDAMAGE].f = 0;
    fields[FIELD_MODELINDEX].f = 0;
    fields[FIELD_COLORMAP].f = 0;
    fields[FIELD_SKIN].f = 0;
    for (int i = 0; i < 3; ++i) fields[FIELD_ORIGIN + i].f = fields[FIELD_ANGLES + i].f = 0;
    fields[FIELD_NEXTTHINK].f = -1;
    fields[FIELD_SOLID].f = 0;
    ed->alpha = 0;
    ed->freetime = static_cast<float>(vm->time);
    PR_Tables().free_edicts.insert(NUM_FOR_EDICT(ed));
}

// Unlike ED_MarkFree this leaves freetime, the fields and the area link as they are.
void ED_NoteFree(edict_t* ed) {
    ed->free = 1;
    PR_Tables().free_edicts.insert(NUM_FOR_EDICT(ed));
}

progsdef_t* ED_LookupFieldDef(const char* name) {
    return Lookup(PR_Tables().field_by_name, pr_current_vm->fielddefs, name);
}

progsdef_t* ED_LookupGlobalDef(const char* name) {
    return Lookup(PR_Tables().global_by_name, pr_current_vm->globaldefs, name);
}

progsfunction_t* ED_LookupFunction(const char* name) {
    return Lookup(PR_Tables().function_by_name, pr_current_vm->functions, name);
}

progsdef_t* ED_FieldDefAtSlot(int slot) {
    const std::vector<int32_t>& at = PR_Tables().field_at_slot;
    if (slot < 0 || static_cast<size_t>(slot) >= at.size() || at[slot] < 0) return nullptr;
    return &pr_current_vm->fielddefs[at[slot]];
}

progsdef_t* ED_GlobalDefAtSlot(int slot) {
    const std::vector<int32_t>& at = PR_Tables().global_at_slot;
    if (slot < 0 || static_cast<size_t>(slot) >= at.size() || at[slot] < 0) return nullptr;
    return &pr_current_vm->globaldefs[at[slot]];
}

// For duplicate names or shared slots the first definition wins: emplace does not replace an
// entry, and a slot is written only while it is -1. The name keys are views of the program's
// strings, which must outlive the tables.
void PR_BuildLookups() {
    const kcvm_t* vm = pr_current_vm;
    kcvmtables_t& tables = PR_Tables();
    tables.field_at_slot.assign(vm->entityfields, -1);
    for (int i = 0; i < vm->numfielddefs; ++i) {
        const progsdef_t& def = vm->fielddefs[i];
        tables.field_by_name.emplace(PR_GetString(def.s_name), i);
        if (def.ofs < vm->entityfields && tables.field_at_slot[def.ofs] < 0) tables.field_at_slot[def.ofs] = i;
    }
    tables.global_at_slot.assign(vm->numglobals, -1);
    for (int i = 0; i < vm->numglobaldefs; ++i) {
        const progsdef_t& def = vm->globaldefs[i];
        tables.global_by_name.emplace(PR_GetString(def.s_name), i);
        if (def.ofs < vm->numglobals && tables.global_at_slot[def.ofs] < 0) tables.global_at_slot[def.ofs] = i;
    }
    for (int i = 0; i < vm->numfunctions; ++i)
        tables.function_by_name.emplace(PR_GetString(vm->functions[i].s_name), i);
}

int ED_AllocLevelString(const char* text) {
    const int slot = PR_TakeFreeStringSlot();
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(Hunk_Alloc(static_cast<int>(length + 1), "string"));
    char* out = copy;
    for (const char* in = text; *in; ++in) {
        // A backslash at the very end has no partner and is copied as it is. Escapes only shorten
        // the text, so its own length is room enough.
        if (*in == '\\' && in[1]) {
            ++in;
            *out++ = *in == 'n' ? '\n' : '\\';
        } else {
            *out++ = *in;
        }
    }
    PR_SetStringSlot(slot, copy);
    // Engine strings have negative numbers: slot 0 is -1 and slot 4 is -5.
    return -1 - slot;
}
