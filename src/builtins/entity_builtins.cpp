// Entity search, conversion and reflection builtins, on the active instance.
#include "builtins/entity_builtins.h"

#include <cstring>

#include "builtins/args.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "core/tokens.h"
#include "platform/clock.h"
#include "server/area_tree.h"
#include "vm/entity_text.h"
#include "vm/interpreter.h"
#include "vm/value_text.h"
#include "vm/vm_strings.h"

namespace {

bool FloatMatches(const kcvalue_t& field, const kcvalue_t& match) {
    return field.f == match.f;  // NaN never matches; 0 and -0 do
}

// Both values become integers first, and one shared bit is enough: 6 matches 2 but not 1.
bool FlagsMatch(const kcvalue_t& field, const kcvalue_t& match) {
    return (FloatToInt<int32_t>(field.f) & FloatToInt<int32_t>(match.f)) != 0;
}

// Every matching edict in use, linked through the chain field from the highest number down to the world.
template <typename Matches>
void FindChain(Matches matches) {
    // Arguments are the field, the value to match and, optionally, the field that receives the
    // links. With matches 3 and 7 the result is 7, whose link is 3, whose link is 0. The world is
    // never tested, so 0 can serve as the end of the chain and as the answer for no match.
    const int32_t field = PF_Field(0, 1);
    const int32_t chain = PF_ArgCount() >= 3 ? PF_Field(2, 1) : FIELD_CHAIN;
    int32_t result = 0;
    for (int i = 1; i < pr_current_vm->num_edicts; ++i) {
        edict_t* ed = EDICT_NUM(i);
        if (ed->free || !matches(ED_Fields(ed)[field])) continue;
        ED_Int(ed, chain) = result;
        result = EDICT_TO_PROG(ed);
    }
    PF_ReturnInt(result);
}

void FindChainByValue(bool (*matches)(const kcvalue_t& field, const kcvalue_t& match)) {
    const kcvalue_t match = *PF_Parm(1);
    FindChain([&](const kcvalue_t& field) { return matches(field, match); });
}

// The search begins after the given entity, so a script starts with the world and passes each
// result back in to get the next. The world as result means that there are no more.
void FindNext(bool (*matches)(const kcvalue_t& field, const kcvalue_t& match)) {
    const int start = PF_EdictNumber(0);
    const int32_t field = PF_Field(1, 1);
    const kcvalue_t match = *PF_Parm(2);
    for (int i = start + 1; i < pr_current_vm->num_edicts; ++i) {
        edict_t* ed = EDICT_NUM(i);
        if (!ed->free && matches(ED_Fields(ed)[field], match)) {
            PF_ReturnInt(EDICT_TO_PROG(ed));
            return;
        }
    }
    PF_ReturnInt(0);
}

// The field definition an index argument names, or null when it is out of range.
const progsdef_t* FieldDefinition(int i) {
    // A negative index becomes a very large unsigned number, so the one comparison rejects both
    // ends of the range.
    const uint32_t index = static_cast<uint32_t>(PF_FloatToInt(i));
    return index < static_cast<uint32_t>(pr_current_vm->numfielddefs) ? &pr_current_vm->fielddefs[index] : nullptr;
}

// A definition whose value lies inside the field area, so that reading or writing it stays in the edict.
const progsdef_t* UsableFieldDefinition(int i) {
    const progsdef_t* def = FieldDefinition(i);
    // The width matters: with 100 field slots, a three-slot vector at offset 98 would reach 101
    // and is refused, though its first slot is inside.
    if (def && def->ofs + TypeWidth(def->type) > pr_current_vm->entityfields) return nullptr;
    return def;
}

}  // namespace

void PF_wasfreed() {
    PF_ReturnFloat(PF_Edict(0)->free ? 1 : 0);
}

// Copies the whole field area: an entity that lost its last fields in the copy would not be a copy.
void PF_copyentity() {
    edict_t* from = PF_Edict(0);
    // Without a second argument the copy goes into a newly allocated edict, which is also the
    // return value.
    edict_t* to = PF_ArgCount() >= 2 ? PF_Edict(1) : ED_Alloc();
    if (from->free || to->free) Con_Printf("PF_copyentity: entity is free\n");
    std::memcpy(ED_Fields(to), ED_Fields(from), static_cast<size_t>(pr_current_vm->entityfields) * sizeof(kcvalue_t));
    // These two are members of the edict itself, outside the field area, so the block copy misses
    // them.
    to->alpha = from->alpha;
    to->sendinterval = from->sendinterval;
    // Only the server's entities live in its collision world.
    if (pr_current_vm->kind == KCVM_SERVER) SV_LinkEdict(to, false);
    PF_ReturnInt(EDICT_TO_PROG(to));
}

void PF_edict_num() {
    PF_ReturnInt(EDICT_TO_PROG(EDICT_NUM(PF_FloatToInt(0))));
}

void PF_num_for_edict() {
    PF_ReturnFloat(static_cast<float>(PF_EdictNumber(0)));
}

// Compares the text and not the string index, since equal texts may have different indices.
void PF_findchain() {
    const char* match = PF_String(1);
    FindChain([match](const kcvalue_t& field) { return std::strcmp(PR_GetString(field.i), match) == 0; });
}

void PF_findchainfloat() {
    FindChainByValue(FloatMatches);
}

void PF_findchainflags() {
    FindChainByValue(FlagsMatch);
}

void PF_findfloat() {
    FindNext(FloatMatches);
}

void PF_findflags() {
    FindNext(FlagsMatch);
}

void PF_numentityfields() {
    PF_ReturnFloat(static_cast<float>(pr_current_vm->numfielddefs));
}

// The result is an index for the other field builtins. It is 0 for an unknown name, but also for
// the first definition.
void PF_findentityfield() {
    const progsdef_t* def = ED_LookupFieldDef(PF_String(0));
    PF_ReturnFloat(def ? static_cast<float>(def - pr_current_vm->fielddefs) : 0);
}

// Returns the field's offset in the edict, which is what a script field reference holds, and not
// its index in the table.
void PF_entityfieldref() {
    const progsdef_t* def = FieldDefinition(0);
    PF_ReturnInt(def ? def->ofs : 0);
}

void PF_entityfieldname() {
    const progsdef_t* def = FieldDefinition(0);
    PF_ReturnStringIndex(def ? def->s_name : 0);
}

void PF_entityfieldtype() {
    const progsdef_t* def = FieldDefinition(0);
    PF_ReturnFloat(def ? def->type : 0);
}

// Looks the field up with the width check, because the value is read from the edict; the name and
// type builtins read only the definition and do without it.
void PF_getentityfieldstring() {
    const progsdef_t* def = UsableFieldDefinition(0);
    edict_t* ed = PF_Edict(1);
    if (!def) {
        PF_ReturnStringIndex(0);
        return;
    }
    PF_ReturnTempCopy(PR_ValueToSaveText(def->type, &ED_Fields(ed)[def->ofs]));
}

// Returns what the parser reports, or 0 if the definition is out of range or does not fit in the
// edict.
void PF_putentityfieldstring() {
    const progsdef_t* def = UsableFieldDefinition(0);
    edict_t* ed = PF_Edict(1);
    const char* text = PF_String(2);
    PF_ReturnFloat(def ? static_cast<float>(ED_ParseKeyValue(ED_Fields(ed), def, text, true)) : 0);
}

// Fills an entity from one braced block and returns the offset in the text where parsing stopped.
// A script can pass that offset back as the third argument to read the next block, until 0 says
// that no block follows.
void PF_parseentitydata() {
    edict_t* ed = PF_Edict(0);
    const char* text = PF_String(1);
    size_t start = 0;
    if (PF_ArgCount() >= 3) {
        // A negative offset turns into a huge unsigned one and is cut to the text's length, where
        // the search finds nothing and the answer is 0.
        const uint32_t offset = static_cast<uint32_t>(PF_FloatToInt(2));
        const size_t length = std::strlen(text);
        if (offset) start = offset < length ? offset : length;
    }
    const char* data = COM_ParseToken(text + start);
    if (!text[start] || !data || std::strcmp(com_token, "{") != 0) {
        PF_ReturnFloat(0);
        return;
    }
    // The opening brace is already consumed, so the parser starts with the first key.
    const char* end = ED_ParseEdict(data, ed);
    PF_ReturnFloat(static_cast<float>(end - text));
}

// The function's name is the last argument. Dropping it from the count leaves the others in place
// as the callee's own: callfunction(a, b, "f") looks up argument 2 and runs f with a and b. A name
// that is unknown, or whose first_statement is not positive, is passed over.
void PF_callfunction() {
    kcvm_t* vm = pr_current_vm;
    if (vm->argc == 0) return;
    --vm->argc;
    const progsfunction_t* f = ED_LookupFunction(PF_String(vm->argc));
    if (f && f->first_statement > 0) PR_ExecuteProgram(static_cast<int>(f - vm->functions));
}

// Tests only that the name exists; callfunction also asks for a positive first_statement, so a 1
// here does not promise that it will run.
void PF_isfunction() {
    PF_ReturnFloat(ED_LookupFunction(PF_String(0)) ? 1 : 0);
}

// Type 0, the default, is the host's realtime variable; type 1 reads the system clock at the
// moment of the call. Other types are noted in the debug output and answered like type 0.
void PF_gettime() {
    const int type = PF_ArgCount() >= 1 ? PF_FloatToInt(0) : 0;
    if (type == 1) {
        PF_ReturnFloat(static_cast<float>(Sys_DoubleTime()));
        return;
    }
    if (type != 0) Con_DPrintf("PF_gettime: unsupported timer %i\n", type);
    PF_ReturnFloat(static_cast<float>(realtime));
}
