// VM strings: the program's string block, the engine-string slots with their pointer index and the owned set,
// and the temp-string ring.
#include "vm/vm_strings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/console.h"
#include "core/errors.h"
#include "core/zone.h"
#include "vm/kcvm.h"
#include "vm/tables.h"

namespace {

// Maps the integer string values of scripts to C strings and back for the active instance. Values
// from 0 up are offsets into the program's string block; negative ones name slots in a table of
// pointers, with -1 for slot 0 and -2 for slot 1. A hash index finds the slot of a registered
// pointer, a set remembers emptied slots for reuse, and a bit per slot marks the copies that the
// instance must free. Slots are filled and emptied through PR_SetStringSlot, which keeps the
// table, index and set in step.
constexpr int STRING_SLOT_GROWTH = 256;

// Shared by whichever instances are in use, as it does not belong to a kcvm_t.
char temp_strings[PR_TEMPSTRING_COUNT][PR_TEMPSTRING_SIZE];
int temp_next = 0;

// Compares addresses as integers, since ordering pointers into unrelated objects is not defined.
// The last byte of the block does not count as inside: a block of 10 bytes accepts offsets 0 to 8.
bool InsideStringBlock(const kcvm_t* vm, const char* text) {
    const auto start = reinterpret_cast<uintptr_t>(vm->strings);
    const auto at = reinterpret_cast<uintptr_t>(text);
    return at >= start && at - start + 2 <= static_cast<uintptr_t>(vm->stringssize);
}

bool SlotOwned(const kcvm_t* vm, int slot) {
    return slot >= 0 && slot < vm->maxknownstringsowned && (vm->knownstringsowned[slot >> 3] & (1u << (slot & 7)));
}

void MarkOwned(kcvm_t* vm, int slot) {
    if (slot >= vm->maxknownstringsowned) {
        // Grows in whole bytes with some slots to spare: slot 0 makes room for 32 bits, slot 33
        // for (33 + 32) & ~7 = 64.
        const int bits = (slot + 32) & ~7;
        vm->knownstringsowned = static_cast<uint8_t*>(Z_Realloc(vm->knownstringsowned, bits / 8));
        vm->maxknownstringsowned = bits;
    }
    vm->knownstringsowned[slot >> 3] |= static_cast<uint8_t>(1u << (slot & 7));
}

void ClearOwned(kcvm_t* vm, int slot) {
    vm->knownstringsowned[slot >> 3] &= static_cast<uint8_t>(~(1u << (slot & 7)));
}

}  // namespace

kcvmtables_t& PR_Tables() {
    return *pr_current_vm->tables;
}

// Offsets past the block and slots past the used count give the string at offset 0, while an
// emptied slot raises an error. The pointer stays owned by the block or the slot.
const char* PR_GetString(int index) {
    const kcvm_t* vm = pr_current_vm;
    if (index >= 0) return vm->strings + (index < vm->stringssize ? index : 0);
    const int slot = -1 - index;
    if (slot >= vm->numknownstrings) return vm->strings;
    const char* text = vm->knownstrings[slot];
    if (!text) Host_Error("PR_GetString: attempt to get a non-existant string %d\n", index);
    return text;
}

// Hands out the lowest emptied slot, or else the next one at the end. The slot no longer counts as
// empty afterwards, so the caller has to fill it with PR_SetStringSlot.
int PR_TakeFreeStringSlot() {
    kcvm_t* vm = pr_current_vm;
    kcvmtables_t& tables = PR_Tables();
    if (!tables.empty_slots.empty()) {
        const int slot = *tables.empty_slots.begin();
        tables.empty_slots.erase(tables.empty_slots.begin());
        vm->freeknownstrings = slot + 1;
        return slot;
    }
    if (vm->numknownstrings == vm->maxknownstrings) {
        vm->maxknownstrings += STRING_SLOT_GROWTH;
        Con_DPrintf2("PR_AllocStringSlots: realloc'ing for %d slots\n", vm->maxknownstrings);
        // The table itself grows by doubling on the C heap, so that a level of many strings costs no more per
        // string than a small one; the count above keeps its steps of 256.
        if (vm->maxknownstrings > vm->knownstrings_allocated) {
            // With 256 slots allocated and 512 wanted, both choices give 512; at 768 wanted,
            // doubling gives 1024, so the step to 1024 needs no realloc.
            const int32_t allocated = std::max(vm->maxknownstrings, 2 * vm->knownstrings_allocated);
            void* table = std::realloc(vm->knownstrings, sizeof(const char*) * allocated);
            if (!table) Sys_Error("PR_AllocStringSlots: out of memory for %d slots", allocated);
            vm->knownstrings = static_cast<const char**>(table);
            vm->knownstrings_allocated = allocated;
        }
    }
    const int slot = vm->numknownstrings++;
    vm->freeknownstrings = slot + 1;
    return slot;
}

// A null text empties the slot. The string that was there is not freed; that is up to the caller.
void PR_SetStringSlot(int slot, const char* text) {
    kcvm_t* vm = pr_current_vm;
    kcvmtables_t& tables = PR_Tables();
    if (const char* old = vm->knownstrings[slot]) {
        auto found = tables.slot_of_string.find(old);
        // If one pointer sits in two slots, emplace below has kept the first, so the entry is
        // erased only when it names this slot.
        if (found != tables.slot_of_string.end() && found->second == slot) tables.slot_of_string.erase(found);
    }
    vm->knownstrings[slot] = text;
    if (text) {
        tables.slot_of_string.emplace(text, slot);
        return;
    }
    tables.empty_slots.insert(slot);
    if (slot < vm->freeknownstrings) vm->freeknownstrings = slot;
}

// Finds strings by address, not by content, so equal texts at different addresses get different
// values. The text is not copied and must outlive its slot. Null maps to 0.
int PR_RegisterEngineString(const char* text) {
    if (!text) return 0;
    const kcvm_t* vm = pr_current_vm;
    if (InsideStringBlock(vm, text)) return static_cast<int>(text - vm->strings);
    const kcvmtables_t& tables = PR_Tables();
    if (auto found = tables.slot_of_string.find(text); found != tables.slot_of_string.end()) return -1 - found->second;
    const int slot = PR_TakeFreeStringSlot();
    PR_SetStringSlot(slot, text);
    return -1 - slot;
}

// The buffer stays the caller's until PR_TEMPSTRING_COUNT further calls have come round to it. It
// still holds its earlier text.
char* PR_GetTempString() {
    char* buffer = temp_strings[temp_next];
    temp_next = (temp_next + 1) % PR_TEMPSTRING_COUNT;
    return buffer;
}

// Gives the text a slot of its own without searching the index, because sharing a slot would let
// one holder free the string of another.
int PR_NewOwnedString(const char* text) {
    char* copy = Z_Strdup(text);
    const int slot = PR_TakeFreeStringSlot();
    PR_SetStringSlot(slot, copy);
    MarkOwned(pr_current_vm, slot);
    return -1 - slot;
}

bool PR_IsOwnedString(int index) {
    return index < 0 && SlotOwned(pr_current_vm, -1 - index);
}

// Returns false and changes nothing for a string the instance does not own, so callers may pass
// any value.
bool PR_FreeOwnedString(int index) {
    kcvm_t* vm = pr_current_vm;
    if (!PR_IsOwnedString(index)) return false;
    const int slot = -1 - index;
    ClearOwned(vm, slot);
    char* text = const_cast<char*>(slot < vm->numknownstrings ? vm->knownstrings[slot] : nullptr);
    if (!text) Host_Error("PR_GetString: attempt to get a non-existant string %d\n", index);
    // The slot is emptied before the text is freed; otherwise the index would keep a dead address,
    // which a new string at the same place could match.
    PR_SetStringSlot(slot, nullptr);
    Z_Free(text);
    return true;
}

// Frees the owned copies one by one, then the tables themselves. Other strings belong to whoever
// registered them and are just forgotten.
void PR_FreeStrings() {
    kcvm_t* vm = pr_current_vm;
    for (int slot = vm->maxknownstringsowned - 1; slot >= 0; --slot) {
        if (SlotOwned(vm, slot)) PR_FreeOwnedString(-1 - slot);
    }
    Z_Free(vm->knownstringsowned);
    std::free(vm->knownstrings);
    vm->knownstringsowned = nullptr;
    vm->knownstrings = nullptr;
    vm->maxknownstringsowned = vm->maxknownstrings = vm->numknownstrings = vm->freeknownstrings = 0;
    vm->knownstrings_allocated = 0;
}
