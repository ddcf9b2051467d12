/*
 * Keeps the console variables in two structures over the same records: a linked list sorted by
 * name for listings and bulk resets, and a hash index for lookups by name. Setters by name find
 * the record first and number setters format their value as text; both end in Cvar_SetQuick, which
 * stores the text, derives the number, maintains the default and then runs the callbacks. A
 * variable must pass through Cvar_RegisterVariable before that, since Cvar_SetQuick ignores an
 * unregistered one.
 */
#include "core/cvar.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "core/cmd.h"
#include "core/console.h"
#include "core/hooks.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "core/zone.h"

namespace {

// A longer initial text is cut to this length at registration.
constexpr int MAX_INITIAL_TEXT = 511;

cvar_t* cvar_vars = nullptr;
// Exact names to records; the list itself stays the sorted order for listings.
std::unordered_map<std::string_view, cvar_t*> cvar_index;

void InsertSorted(cvar_t* var) {
    if (!cvar_vars || std::strcmp(var->name, cvar_vars->name) < 0) {
        var->next = cvar_vars;
        cvar_vars = var;
        return;
    }
    // A name equal to the first one's goes after it.
    cvar_t* prev = cvar_vars;
    while (prev->next && std::strcmp(prev->next->name, var->name) < 0) prev = prev->next;
    var->next = prev->next;
    prev->next = var;
}

// Stores a zone copy of the text, reusing the block when the length stays the same.
void StoreString(const char*& field, const char* text) {
    const size_t length = std::strlen(text);
    if (field && std::strlen(field) == length) {
        std::memcpy(const_cast<char*>(field), text, length + 1);
        return;
    }
    // The old block goes before the copy is made, so the text must not point into it, and pointers
    // taken earlier from the field end here.
    Z_Free(const_cast<char*>(field));
    field = Z_Strdup(text);
}

// "%i" for whole numbers, else "%f" without trailing zeros but keeping one digit after the point.
void FormatValue(float value, char (&text)[32]) {
    const int whole = FloatToInt<int>(value);
    if (static_cast<float>(whole) == value) {
        std::snprintf(text, sizeof(text), "%i", whole);
        return;
    }
    std::snprintf(text, sizeof(text), "%f", value);
    char* point = std::strchr(text, '.');
    // inf and nan have no point to trim behind.
    if (!point) return;
    // Stopping one past the point keeps a digit there: 0.5 goes from "0.500000" to "0.5", and
    // 0.0000001 from "0.000000" to "0.0".
    char* end = text + std::strlen(text) - 1;
    while (end > point + 1 && *end == '0') *end-- = '\0';
}

void Cvar_List_f() {
    const char* partial = Cmd_Argc() > 1 ? Cmd_Arg(1) : nullptr;
    const size_t length = partial ? std::strlen(partial) : 0;
    int count = 0;
    for (cvar_t* var = cvar_vars; var; var = var->next) {
        // A case-sensitive prefix match.
        if (partial && std::strncmp(partial, var->name, length) != 0) continue;
        Con_SafePrintf("%s%s %s \"%s\"\n", (var->flags & CVAR_ARCHIVE) ? "*" : " ",
                       (var->flags & CVAR_NOTIFY) ? "s" : " ", var->name, var->string);
        count++;
    }
    Con_SafePrintf("%i cvars", count);
    if (partial) Con_SafePrintf(" beginning with \"%s\"", partial);
    Con_SafePrintf("\n");
}

void Cvar_Inc_f() {
    switch (Cmd_Argc()) {
        case 2: Cvar_SetValue(Cmd_Arg(1), Cvar_VariableValue(Cmd_Arg(1)) + 1); break;
        case 3: Cvar_SetValue(Cmd_Arg(1), Cvar_VariableValue(Cmd_Arg(1)) + COM_ParseFloat(Cmd_Arg(2))); break;
        default: Con_Printf("inc <cvar> [amount] : increment cvar\n"); break;
    }
}

void Cvar_Toggle_f() {
    if (Cmd_Argc() != 2) {
        Con_Printf("toggle <cvar> : toggle cvar\n");
        return;
    }
    Cvar_Set(Cmd_Arg(1), Cvar_VariableValue(Cmd_Arg(1)) != 0 ? "0" : "1");
}

void Cvar_Cycle_f() {
    const int argc = Cmd_Argc();
    if (argc < 3) {
        Con_Printf("cycle <cvar> <value list>: cycle cvar through a list of values\n");
        return;
    }
    const char* name = Cmd_Arg(1);
    const float current = Cvar_VariableValue(name);
    const char* current_text = Cvar_VariableString(name);
    int match = -1;
    for (int i = 2; i < argc && match < 0; i++) {
        const float number = COM_ParseFloat(Cmd_Arg(i));
        // An entry that parses to a nonzero number matches by value, so 1 matches a cvar holding
        // "1.0"; one that parses to 0 must match as text, so "0" does not match "0.0".
        if (number != 0 ? current == number : std::strcmp(Cmd_Arg(i), current_text) == 0) match = i;
    }
    // With "cycle x 1 2 3", argc is 5: x at 2 matches argument 3 and becomes 3, while x at 3
    // matches the last argument and wraps to 1. A value outside the list also starts at the first
    // entry. The first match wins, so entries after a repeated value may not be reached.
    if (match < 0 || match == argc - 1)
        Cvar_Set(name, Cmd_Arg(2));
    else
        Cvar_Set(name, Cmd_Arg(match + 1));
}

void Cvar_Reset_f() {
    if (Cmd_Argc() != 2) {
        Con_Printf("reset <cvar> : reset cvar to default\n");
        return;
    }
    Cvar_Reset(Cmd_Arg(1));
}

// Goes through the normal setter, so read-only and locked cvars keep their value and callbacks run
// only when the text changes.
void ResetVar(cvar_t* var) {
    Cvar_SetQuick(var, var->default_string);
}

void Cvar_ResetAll_f() {
    for (cvar_t* var = cvar_vars; var; var = var->next) ResetVar(var);
}

void Cvar_ResetCfg_f() {
    for (cvar_t* var = cvar_vars; var; var = var->next)
        if (var->flags & CVAR_ARCHIVE) ResetVar(var);
}

}  // namespace

void Cvar_Init() {
    Cmd_AddCommand("cvarlist", Cvar_List_f);
    Cmd_AddCommand("toggle", Cvar_Toggle_f);
    Cmd_AddCommand("cycle", Cvar_Cycle_f);
    Cmd_AddCommand("inc", Cvar_Inc_f);
    Cmd_AddCommand("reset", Cvar_Reset_f);
    Cmd_AddCommand("resetall", Cvar_ResetAll_f);
    Cmd_AddCommand("resetcfg", Cvar_ResetCfg_f);
}

cvar_t* Cvar_FindVar(const char* name) {
    const auto found = cvar_index.find(name);
    return found == cvar_index.end() ? nullptr : found->second;
}

cvar_t* Cvar_FindVarAfter(const char* prev) {
    if (!prev) return cvar_vars;
    cvar_t* var = Cvar_FindVar(prev);
    return var ? var->next : nullptr;
}

const char* Cvar_VariableString(const char* name) {
    const cvar_t* var = Cvar_FindVar(name);
    return var ? var->string : "";
}

// Reads 0 for an unknown name, which lets the commands above leave the "not found" message to the
// setter.
float Cvar_VariableValue(const char* name) {
    const cvar_t* var = Cvar_FindVar(name);
    return var ? COM_ParseFloat(var->string) : 0;
}

void Cvar_RegisterVariable(cvar_t* var) {
    if (Cvar_FindVar(var->name)) {
        Con_Printf("Can't register variable %s, already defined\n", var->name);
        return;
    }
    if (Cmd_IsLocalCommand(var->name)) {
        Con_Printf("Cvar_RegisterVariable: %s is a command\n", var->name);
        return;
    }
    InsertSorted(var);
    // The key is a view of var->name, not a copy, so the name must stay in place and unchanged as
    // long as the index holds it.
    cvar_index.emplace(var->name, var);
    // Must precede the Cvar_SetQuick call below, which would otherwise return without storing
    // anything.
    var->flags |= CVAR_REGISTERED;

    char initial[MAX_INITIAL_TEXT + 1];
    std::snprintf(initial, sizeof(initial), "%s", var->string ? var->string : "");
    // Until now the string is the caller's own text, perhaps a literal, which must be neither
    // overwritten nor freed. Null makes Cvar_SetQuick take its first-value path, which allocates a
    // zone copy, records the default and leaves CVAR_CHANGED unset.
    var->string = nullptr;
    var->default_string = nullptr;
    // Without CVAR_CALLBACK the pointer counts as unset, so the field may hold anything before
    // registration.
    if (!(var->flags & CVAR_CALLBACK)) var->callback = nullptr;

    const uint32_t readonly = var->flags & CVAR_READONLY;
    // Lifted for the first store only; with the flag on, the string would stay null.
    var->flags &= ~CVAR_READONLY;
    Cvar_SetQuick(var, initial);
    var->flags |= readonly;
}

cvar_t* Cvar_Create(const char* name, const char* value) {
    if (cvar_t* var = Cvar_FindVar(name)) return var;
    if (Cmd_IsLocalCommand(name)) return nullptr;
    const size_t length = std::strlen(name);
    // One block holds the record and, right behind it, the name, so both live equally long. The
    // fields not set here are filled during registration.
    auto* var = static_cast<cvar_t*>(Z_Malloc(static_cast<int>(sizeof(cvar_t) + length + 1)));
    char* copy = reinterpret_cast<char*>(var + 1);
    std::memcpy(copy, name, length + 1);
    var->name = copy;
    var->string = value;
    var->flags = CVAR_USERDEFINED;
    Cvar_RegisterVariable(var);
    return var;
}

void Cvar_SetQuick(cvar_t* var, const char* value) {
    if (var->flags & (CVAR_READONLY | CVAR_LOCKED)) return;
    if (!(var->flags & CVAR_REGISTERED)) return;

    if (!var->string) {
        var->string = Z_Strdup(value);
    } else {
        // Setting the same text again has no effect, which also ends the recursion when a callback
        // sets its own cvar to the value it already has.
        if (std::strcmp(var->string, value) == 0) return;
        var->flags |= CVAR_CHANGED;
        StoreString(var->string, value);
    }
    var->value = COM_ParseFloat(var->string);

    // The first text becomes the default. While host_initialized is false, later changes move the
    // default too, so a reset returns to the last value set before startup finished.
    if (!var->default_string)
        var->default_string = Z_Strdup(var->string);
    else if (!host_initialized)
        StoreString(var->default_string, var->string);

    // Runs last, so the callback sees the new string, value and default.
    if (var->callback) var->callback(var);
    if ((var->flags & CVAR_AUTOCVAR) && core_hooks.AutocvarChanged) core_hooks.AutocvarChanged(var);
}

// The number is stored by way of its text, so it keeps at most six decimals. The comparison is
// textual too: setting 1 on a cvar that holds "1.0" counts as a change.
void Cvar_SetValueQuick(cvar_t* var, float value) {
    char text[32];
    FormatValue(value, text);
    Cvar_SetQuick(var, text);
}

void Cvar_Set(const char* name, const char* value) {
    cvar_t* var = Cvar_FindVar(name);
    if (!var) {
        Con_Printf("Cvar_Set: variable %s not found\n", name);
        return;
    }
    Cvar_SetQuick(var, value);
}

void Cvar_SetValue(const char* name, float value) {
    char text[32];
    FormatValue(value, text);
    Cvar_Set(name, text);
}

// Works before or after registration, because the flag makes registration keep the pointer. The
// callback is not run here.
void Cvar_SetCallback(cvar_t* var, cvarcallback_t callback) {
    var->callback = callback;
    if (callback)
        var->flags |= CVAR_CALLBACK;
    else
        var->flags &= ~CVAR_CALLBACK;
}

void Cvar_Reset(const char* name) {
    cvar_t* var = Cvar_FindVar(name);
    if (!var) {
        Con_Printf("variable \"%s\" not found\n", name);
        return;
    }
    ResetVar(var);
}
