// Typed values to text and back.
#include "vm/value_text.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/errors.h"
#include "vm/edict.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

// Converts script values between their typed slots and text, in both directions. ED_ParseKeyValue
// writes one value through a definition, while PR_ValueToSaveText and PR_ValueToDisplayText format
// one into a static buffer. Entities are held as byte offsets, fields as slots and functions as
// array indexes, so the helpers here translate those to numbers or names through the active
// instance. Bad entity values raise an error, whereas unknown field and function names are
// reported to the caller.
int ParseInteger(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    // Where long is wider than int, a plain cast would wrap: "3000000000" becomes 2147483647 here
    // instead of a negative number. Text without a leading number gives 0.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The number of the edict an entity value names, as NUM_FOR_EDICT would give it.
int EntityTextNumber(int32_t value) {
    uint32_t number;
    // The value is a byte offset into the edict array: with edicts of 424 bytes, 1272 is number 3.
    // Numbers from num_edicts up are refused even if the array has room for them.
    if (!PR_EntityNumber(pr_current_vm, static_cast<uint32_t>(value), &number) ||
        number >= static_cast<uint32_t>(pr_current_vm->num_edicts))
        Host_Error("NUM_FOR_EDICT: bad pointer");
    return static_cast<int>(number);
}

// Returns null for a slot without a definition, which lets PR_ValueHasText and the formatters tell
// a nameless slot from a named one.
const char* FieldName(int32_t slot) {
    const progsdef_t* def = ED_FieldDefAtSlot(slot);
    return def ? PR_GetString(def->s_name) : nullptr;
}

const char* FunctionName(int32_t number) {
    const kcvm_t* vm = pr_current_vm;
    // The number comes from script data, so it is checked before it indexes the array.
    if (number < 0 || number >= vm->numfunctions) return nullptr;
    return PR_GetString(vm->functions[number].s_name);
}

// Splits a copy at spaces, since the pieces are cut by writing terminators and the text is const.
// Text past 127 characters is dropped.
void ParseVector(float* to, const progsdef_t* def, const char* text) {
    char copy[128];
    std::snprintf(copy, sizeof copy, "%s", text);
    char* const end = copy + std::strlen(copy);
    char* piece = copy;
    int i = 0;
    // After the last piece, piece is one past end and the loop stops. For "1 2" that happens with
    // i at 2, so the warning is printed and the third component becomes 0. An empty piece, as
    // between two adjacent spaces, reads as 0 and still counts.
    for (; i < 3 && piece <= end; ++i) {
        char* space = piece;
        while (*space && *space != ' ') ++space;
        *space = 0;
        to[i] = static_cast<float>(std::atof(piece));
        piece = space + 1;
    }
    if (i < 3) {
        Con_DWarning("Avoided reading garbage for \"%s\" \"%s\"\n", PR_GetString(def->s_name), text);
        for (; i < 3; ++i) to[i] = 0;
    }
}

void StoreString(kcvalue_t* to, const char* text, bool zone) {
    if (!zone) {
        to->i = ED_AllocLevelString(text);
        return;
    }
    // The copy comes first: the text may be the very string that is replaced.
    const int previous = to->i;
    const int fresh = PR_NewOwnedString(text);
    // Leaves strings the instance does not own alone, so a previous value from the program's own
    // block is simply replaced.
    PR_FreeOwnedString(previous);
    to->i = fresh;
}

}  // namespace

// When this returns 0, the slot keeps its old value.
int ED_ParseKeyValue(kcvalue_t* base, const progsdef_t* def, const char* text, bool zone) {
    kcvalue_t* to = base + def->ofs;
    const kcvm_t* vm = pr_current_vm;
    switch (def->type & ~DEF_SAVEGLOBAL) {
        case EV_STRING: StoreString(to, text, zone); return 1;
        case EV_FLOAT: to->f = static_cast<float>(std::atof(text)); return 1;
        case EV_VECTOR: ParseVector(&to->f, def, text); return 1;
        case EV_ENTITY: {
            // Accepts both written forms, "entity 3" from the display text and "3" from the save
            // text.
            if (std::strncmp(text, "entity ", 7) == 0) text += 7;
            const int number = ParseInteger(text);
            // Checked against max_edicts, not num_edicts, so a value may name an edict that is not
            // in use yet.
            if (number < 0 || number >= vm->max_edicts) Host_Error("EDICT_NUM: bad number %i", number);
            // The reverse of EntityTextNumber: number 3 with edicts of 424 bytes is stored as
            // 1272.
            to->i = number * vm->edict_size;
            return 1;
        }
        case EV_FIELD: {
            const progsdef_t* field = ED_LookupFieldDef(text);
            if (!field) {
                // Names that begin with "sky", and "fog" itself, fail without a message, but they
                // still fail.
                if (std::strncmp(text, "sky", 3) != 0 && std::strcmp(text, "fog") != 0)
                    Con_DPrintf("Can't find field %s\n", text);
                return 0;
            }
            to->i = field->ofs;
            return 1;
        }
        case EV_FUNCTION: {
            const progsfunction_t* f = ED_LookupFunction(text);
            if (!f) {
                Con_Printf("Can't find function %s\n", text);
                return 0;
            }
            // A function value is its index in the functions array.
            to->i = static_cast<int32_t>(f - vm->functions);
            return 1;
        }
        case EV_INTEGER: to->i = ParseInteger(text); return 1;
        // Types without a text form, such as void and pointer, count as handled, and their slot is
        // not touched.
        default: return 1;
    }
}

// Other types can be written whatever they hold, so they skip the lookup.
bool PR_ValueHasText(int type, const kcvalue_t* value) {
    switch (type & ~DEF_SAVEGLOBAL) {
        case EV_FIELD: return FieldName(value->i) != nullptr;
        case EV_FUNCTION: return FunctionName(value->i) != nullptr;
        default: return true;
    }
}

// Writes the forms ED_ParseKeyValue reads back: bare numbers and names, and vectors as three
// numbers with single spaces. Text beyond 1023 characters is cut off.
const char* PR_ValueToSaveText(int type, const kcvalue_t* value) {
    static char line[1024];
    type &= ~DEF_SAVEGLOBAL;
    switch (type) {
        case EV_VOID: std::snprintf(line, sizeof line, "void"); break;
        case EV_STRING: std::snprintf(line, sizeof line, "%s", PR_GetString(value->i)); break;
        case EV_FLOAT: std::snprintf(line, sizeof line, "%f", value->f); break;
        case EV_VECTOR: std::snprintf(line, sizeof line, "%f %f %f", value[0].f, value[1].f, value[2].f); break;
        case EV_ENTITY: std::snprintf(line, sizeof line, "%i", EntityTextNumber(value->i)); break;
        case EV_FIELD: {
            const char* name = FieldName(value->i);
            std::snprintf(line, sizeof line, "%s", name ? name : "?");
            break;
        }
        case EV_FUNCTION: {
            const char* name = FunctionName(value->i);
            std::snprintf(line, sizeof line, "%s", name ? name : "?");
            break;
        }
        case EV_INTEGER: std::snprintf(line, sizeof line, "%i", value->i); break;
        default: std::snprintf(line, sizeof line, "bad type %i", type); break;
    }
    return line;
}

// Meant for reading, with floats rounded to one decimal and vectors in quotes, so it does not suit
// being parsed back. Its buffer is separate from that of the save text, so one result of each can
// be in use together.
const char* PR_ValueToDisplayText(int type, const kcvalue_t* value) {
    static char line[512];
    type &= ~DEF_SAVEGLOBAL;
    switch (type) {
        case EV_VOID: std::snprintf(line, sizeof line, "void"); break;
        case EV_STRING: std::snprintf(line, sizeof line, "%s", PR_GetString(value->i)); break;
        case EV_FLOAT: std::snprintf(line, sizeof line, "%5.1f", value->f); break;
        case EV_VECTOR:
            std::snprintf(line, sizeof line, "'%5.1f %5.1f %5.1f'", value[0].f, value[1].f, value[2].f);
            break;
        case EV_ENTITY: std::snprintf(line, sizeof line, "entity %i", EntityTextNumber(value->i)); break;
        case EV_FIELD: {
            const char* name = FieldName(value->i);
            if (name)
                std::snprintf(line, sizeof line, ".%s", name);
            else
                std::snprintf(line, sizeof line, "?");
            break;
        }
        case EV_FUNCTION: {
            const char* name = FunctionName(value->i);
            if (name)
                std::snprintf(line, sizeof line, "%s()", name);
            else
                std::snprintf(line, sizeof line, "?");
            break;
        }
        case EV_POINTER: std::snprintf(line, sizeof line, "pointer"); break;
        case EV_INTEGER: std::snprintf(line, sizeof line, "%i", value->i); break;
        default: std::snprintf(line, sizeof line, "bad type %i", type); break;
    }
    return line;
}
