// Edicts: the entities a program sees. Each is an engine header followed by the program's fields; a block of
// max_edicts of them belongs to one VM instance. Script code names an entity by its byte offset in the block.
// Everything here works on the active instance.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/progs.h"

struct kcvm_t;

// A node of a circular doubly linked list through its head; both pointers are null while unlinked.
struct link_t {
    link_t* prev;
    link_t* next;
};

constexpr int MAX_ENT_LEAFS = 32;

struct edict_t {
    int32_t free;
    link_t area;  // the area node list the edict is linked into, owned by the collision world
    int32_t num_leafs;
    int32_t leafnums[MAX_ENT_LEAFS];
    // The network state clients build deltas from, kept in the 60-byte wire layout the server owns.
    alignas(4) uint8_t baseline[60];
    uint8_t alpha;  // 0 for opaque, else 1 + 254 * alpha
    int32_t sendinterval;
    float freetime;  // the VM time it was freed at
};

// The size H of the engine header; field slot s lives at byte H + 4 * s.
constexpr int EDICT_HEADER_SIZE = sizeof(edict_t);
static_assert(EDICT_HEADER_SIZE % 8 == 0);

inline kcvalue_t* ED_Fields(edict_t* ed) {
    return reinterpret_cast<kcvalue_t*>(reinterpret_cast<uint8_t*>(ed) + EDICT_HEADER_SIZE);
}
inline float& ED_Float(edict_t* ed, int slot) {
    return ED_Fields(ed)[slot].f;
}
inline int32_t& ED_Int(edict_t* ed, int slot) {
    return ED_Fields(ed)[slot].i;
}
inline float* ED_Vector(edict_t* ed, int slot) {
    return &ED_Fields(ed)[slot].f;
}

// The edict of a link in its `area` field.
inline edict_t* ED_FromAreaLink(link_t* link) {
    return reinterpret_cast<edict_t*>(reinterpret_cast<uint8_t*>(link) - offsetof(edict_t, area));
}

// Entity value (byte offset) <-> edict. Neither direction tests anything; see PR_CheckedEdict for values that
// come from a script.
edict_t* PROG_TO_EDICT(int32_t entity);
int32_t EDICT_TO_PROG(const edict_t* ed);
// Host errors for numbers outside the block or the edicts in use.
edict_t* EDICT_NUM(int number);
int NUM_FOR_EDICT(const edict_t* ed);
// The edict of a script entity value; PR_RaiseError unless it is a multiple of edict_size inside the block.
edict_t* PR_CheckedEdict(int32_t entity);
// Whether a script entity value names an edict of the block, and which (no division).
bool PR_EntityNumber(const kcvm_t* vm, uint32_t entity, uint32_t* number);

// A cleared edict: the lowest reusable free one, else a new one (host error when the block is full).
edict_t* ED_Alloc();
void ED_MarkFree(edict_t* ed);
// Marks an edict free as it stands (an empty entity block), so that ED_Alloc may hand it out again.
void ED_NoteFree(edict_t* ed);

// First definition of that exact name, or null.
progsdef_t* ED_LookupFieldDef(const char* name);
progsdef_t* ED_LookupGlobalDef(const char* name);
progsfunction_t* ED_LookupFunction(const char* name);
// The first field definition whose slot is `slot`, or null.
progsdef_t* ED_FieldDefAtSlot(int slot);
// The first global definition whose slot is `slot`, or null.
progsdef_t* ED_GlobalDefAtSlot(int slot);

// A copy on the hunk, registered as an engine string; "\n" becomes a newline and any other backslash pair a
// backslash.
int ED_AllocLevelString(const char* text);
