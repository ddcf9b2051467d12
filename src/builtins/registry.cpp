// Numbering, binding after load, first-call binding, autocvars, and builtin_find and checkbuiltin.
#include "builtins/registry.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "builtins/args.h"
#include "builtins/model_builtins.h"
#include "builtins/particle_builtins.h"
#include "builtins/platform_dump.h"
#include "builtins/string_buffers.h"
#include "builtins/tokenize.h"
#include "core/cmd.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/hooks.h"
#include "vm/interpreter.h"
#include "vm/value_text.h"
#include "vm/vm_strings.h"

namespace {

// What follows this prefix in a global's name is the name of its console variable.
constexpr std::string_view AUTOCVAR_PREFIX = "autocvar_";

// The instances whose extensions are bound, server first, so that autocvar copies reach each in that order.
kcvm_t* bound_instances[2];

// Ties a global's name in the program to the engine's pointer for it. The member pointer lets one
// loop fill every entry, and the type guards against a global of the same name but another width.
struct extglobalname_t {
    const char* name;
    kcvalue_t* kcextglobals_t::*member;
    etype_t type;
};

// Type and name both have to match the program's global, so a row changed here needs the same
// change in the declarations written for script authors.
constexpr extglobalname_t extglobal_names[] = {
    {"time", &kcextglobals_t::time, EV_FLOAT},
    {"frametime", &kcextglobals_t::frametime, EV_FLOAT},
    {"input_timelength", &kcextglobals_t::input_timelength, EV_FLOAT},
    {"input_movevalues", &kcextglobals_t::input_movevalues, EV_VECTOR},
    {"input_angles", &kcextglobals_t::input_angles, EV_VECTOR},
    {"input_buttons", &kcextglobals_t::input_buttons, EV_FLOAT},
    {"input_impulse", &kcextglobals_t::input_impulse, EV_FLOAT},
    {"input_weapon", &kcextglobals_t::input_weapon, EV_INTEGER},
    {"input_cursor_screen", &kcextglobals_t::input_cursor_screen, EV_VECTOR},
    {"input_cursor_trace_start", &kcextglobals_t::input_cursor_trace_start, EV_VECTOR},
    {"input_cursor_trace_endpos", &kcextglobals_t::input_cursor_trace_endpos, EV_VECTOR},
    {"input_cursor_entitynumber", &kcextglobals_t::input_cursor_entitynumber, EV_FLOAT},
    {"physics_mode", &kcextglobals_t::physics_mode, EV_FLOAT},
    {"cltime", &kcextglobals_t::cltime, EV_FLOAT},
    {"clframetime", &kcextglobals_t::clframetime, EV_FLOAT},
    {"maxclients", &kcextglobals_t::maxclients, EV_FLOAT},
    {"intermission", &kcextglobals_t::intermission, EV_FLOAT},
    {"intermission_time", &kcextglobals_t::intermission_time, EV_FLOAT},
    {"player_localnum", &kcextglobals_t::player_localnum, EV_FLOAT},
    {"player_localentnum", &kcextglobals_t::player_localentnum, EV_FLOAT},
};

struct entrypointname_t {
    const char* name;
    int32_t kcentrypoints_t::*member;
};

constexpr entrypointname_t client_entry_points[] = {
    {"EndFrame", &kcentrypoints_t::EndFrame},
    {"CSKC_Init", &kcentrypoints_t::CSKC_Init},
    {"CSKC_Shutdown", &kcentrypoints_t::CSKC_Shutdown},
    {"CSKC_DrawHud", &kcentrypoints_t::CSKC_DrawHud},
    {"CSKC_DrawScores", &kcentrypoints_t::CSKC_DrawScores},
    {"CSKC_InputEvent", &kcentrypoints_t::CSKC_InputEvent},
    {"CSKC_ConsoleCommand", &kcentrypoints_t::CSKC_ConsoleCommand},
    {"CSKC_Parse_Event", &kcentrypoints_t::CSKC_Parse_Event},
    {"CSKC_Parse_Damage", &kcentrypoints_t::CSKC_Parse_Damage},
    {"CSKC_Parse_CenterPrint", &kcentrypoints_t::CSKC_Parse_CenterPrint},
    {"CSKC_Parse_Print", &kcentrypoints_t::CSKC_Parse_Print},
};

constexpr entrypointname_t server_entry_points[] = {
    {"EndFrame", &kcentrypoints_t::EndFrame},
    {"SV_ParseClientCommand", &kcentrypoints_t::SV_ParseClientCommand},
    {"SV_RunClientCommand", &kcentrypoints_t::SV_RunClientCommand},
};

builtin_t FunctionFor(const extbuiltin_t& row, kcvmkind_t kind) {
    return kind == KCVM_CLIENT ? row.client : row.server;
}

// The number is the function's index in the instance, with 0 for none. The subtraction only makes
// sense when the lookup searches this same instance, so vm has to be the active one.
int32_t FunctionNumber(const kcvm_t* vm, const char* name) {
    const progsfunction_t* f = ED_LookupFunction(name);
    return f ? static_cast<int32_t>(f - vm->functions) : 0;
}

void BindEntryPoints(kcvm_t* vm, std::span<const entrypointname_t> names) {
    for (const entrypointname_t& entry : names) vm->entry.*entry.member = FunctionNumber(vm, entry.name);
}

// Replaces only slots that already hold a real builtin. A slot still at PF_Fixme is left alone, so
// that its first call goes through there and is reported.
void BindNumberedReplacements(kcvm_t* vm) {
    for (const extbuiltin_t& row : PR_ExtensionBuiltins()) {
        const builtin_t function = FunctionFor(row, vm->kind);
        if (row.number > 0 && row.number < MAX_BUILTINS && function && vm->builtins[row.number] != PF_Fixme)
            vm->builtins[row.number] = function;
    }
}

void BindExtensionGlobals(kcvm_t* vm) {
    for (const extglobalname_t& global : extglobal_names) {
        const progsdef_t* def = ED_LookupGlobalDef(global.name);
        // The save flag is masked off before comparing types. The width is checked too: a vector
        // at the last slot would reach past the globals, so it is left unbound as null.
        const bool usable =
            def && (def->type & ~DEF_SAVEGLOBAL) == global.type && def->ofs + TypeWidth(global.type) <= vm->numglobals;
        vm->extglobals.*global.member = usable ? &vm->globals[def->ofs] : nullptr;
    }
}

// A function with no code, no parameters' start and no locals was declared without a builtin
// number. When its name is in the table it gets the negated assigned number, the form in which the
// interpreter knows builtins, and calls to it then work like numbered ones.
void BindNumberlessBuiltins(kcvm_t* vm) {
    for (int i = 0; i < vm->numfunctions; ++i) {
        progsfunction_t& f = vm->functions[i];
        if (f.first_statement != 0 || !f.s_name || f.parm_start != 0 || f.locals != 0) continue;
        const extbuiltin_t* row = PR_FindExtensionBuiltin(PR_GetString(f.s_name));
        if (row) f.first_statement = -row->assigned;
    }
}

void BindAutocvars(kcvm_t* vm) {
    int count = 0;
    for (int i = 0; i < vm->numglobaldefs; ++i) {
        const progsdef_t* def = &vm->globaldefs[i];
        const char* name = PR_GetString(def->s_name);
        if (std::strncmp(name, AUTOCVAR_PREFIX.data(), AUTOCVAR_PREFIX.size()) != 0) continue;
        const int type = def->type & ~DEF_SAVEGLOBAL;
        // The program's initial value is handed over as the variable's value, and the variable's
        // text is then read back into the global below. A global autocvar_example belongs to the
        // variable example.
        cvar_t* var = Cvar_Create(name + AUTOCVAR_PREFIX.size(), PR_ValueToSaveText(type, &vm->globals[def->ofs]));
        ++count;
        // A refused variable leaves the global with its compiled value, though it has been
        // counted.
        if (!var) continue;
        if (!ED_ParseKeyValue(vm->globals, def, var->string, true)) Con_Warning("EXT: Unable to configure %s\n", name);
        var->flags |= CVAR_AUTOCVAR;
    }
    if (count) Con_DPrintf2("Found %i autocvars\n", count);
}

// The slot is fixed by kind, so binding a new instance of the same kind replaces the old one.
void NoteBound(kcvm_t* vm) {
    kcvm_t*& slot = bound_instances[vm->kind == KCVM_CLIENT ? 1 : 0];
    slot = vm;
}

// The instance as the active one for a moment, whatever was active, restored afterwards.
struct BorrowedKCVM {
    // May be null when no instance was active; the destructor then clears pr_globals as well.
    kcvm_t* previous;
    explicit BorrowedKCVM(kcvm_t* vm) : previous(pr_current_vm) {
        pr_current_vm = vm;
        pr_globals = vm->globals;
    }
    ~BorrowedKCVM() {
        pr_current_vm = previous;
        pr_globals = previous ? previous->globals : nullptr;
    }
    BorrowedKCVM(const BorrowedKCVM&) = delete;
    BorrowedKCVM& operator=(const BorrowedKCVM&) = delete;
};

// The lookup by name takes no instance and works on the active one, hence the borrowing. An
// instance that does not declare the global is passed over in silence.
void CopyAutocvar(kcvm_t* vm, cvar_t* var) {
    BorrowedKCVM borrowed(vm);
    char name[256];
    std::snprintf(name, sizeof name, "autocvar_%s", var->name);
    const progsdef_t* def = ED_LookupGlobalDef(name);
    if (def && !ED_ParseKeyValue(vm->globals, def, var->string, true))
        Con_Warning("EXT: Unable to configure %s\n", name);
}

}  // namespace

// Rows without a number are numbered downwards from MAX_BUILTINS - 1 in table order: the first
// gets MAX_BUILTINS - 1, the second MAX_BUILTINS - 2. Reordering the table therefore changes these
// numbers. This has to run before any program is bound, since binding reads them.
void PR_NumberExtensions() {
    int32_t next = MAX_BUILTINS;
    for (extbuiltin_t& row : PR_ExtensionBuiltins()) row.assigned = row.number ? row.number : --next;
}

const extbuiltin_t* PR_FindExtensionBuiltin(const char* name) {
    for (const extbuiltin_t& row : PR_ExtensionBuiltins())
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

void PR_BindExtensions(kcvm_t* vm) {
    // Every slot past the standard builtins gets PF_Fixme, so that a call to any number below
    // MAX_BUILTINS lands in a function that can report or bind it.
    for (int i = vm->numbuiltins; i < MAX_BUILTINS; ++i) vm->builtins[i] = PF_Fixme;
    vm->numbuiltins = MAX_BUILTINS;
    // Noted before the return below, so a server program without extensions still receives
    // autocvar changes. The switch applies to the server only; a client program is bound in full
    // either way.
    NoteBound(vm);
    if (vm->kind == KCVM_SERVER && pr_checkextension.value == 0) {
        Con_DPrintf("not enabling kc extensions\n");
        return;
    }
    vm->entry.GameCommand = FunctionNumber(vm, "GameCommand");
    BindNumberedReplacements(vm);
    if (vm->kind == KCVM_CLIENT)
        BindEntryPoints(vm, client_entry_points);
    else
        BindEntryPoints(vm, server_entry_points);
    BindExtensionGlobals(vm);
    BindNumberlessBuiltins(vm);
    BindAutocvars(vm);
}

void PR_FreeExtensionState(kcvm_t* vm) {
    PR_FreeTokens();
    PR_ResetParticleWarnings();
    PR_FreeStringBuffersOf(vm);
    // Without this a later change of a console variable would write into an instance that has been
    // released.
    for (kcvm_t*& bound : bound_instances)
        if (bound == vm) bound = nullptr;
}

void PR_AutocvarChanged(cvar_t* var) {
    for (kcvm_t* vm : bound_instances)
        if (vm && vm->progs) CopyAutocvar(vm, var);
}

// Stands in every unbound slot. The first call to an extension builtin arrives here, gets its
// function put into the slot and is then carried out at once, so the program notices nothing and
// later calls go straight to the function. A number with no function for this kind of program ends
// in an error.
void PF_Fixme() {
    kcvm_t* vm = pr_current_vm;
    // Operand a of the running call statement names the global that holds the called function's
    // number. The unsigned comparison below also rejects negative numbers.
    const uint32_t fnum = vm->globals[vm->statements[vm->xstatement].a].u;
    if (fnum >= static_cast<uint32_t>(vm->numfunctions) || vm->functions[fnum].first_statement > 0)
        PR_RaiseError("PF_Fixme: not a builtin...");
    const progsfunction_t& f = vm->functions[fnum];
    const int32_t n = -f.first_statement;
    for (const extbuiltin_t& row : PR_ExtensionBuiltins()) {
        const builtin_t function = FunctionFor(row, vm->kind);
        // A row without a function for this kind of program is passed over, so a later row with
        // the same number can still serve it.
        if (row.assigned != n || !function) continue;
        const bool stub = row.description && std::strncmp(row.description, "stub.", 5) == 0;
        if (pr_checkextension.value == 0 || stub)
            Con_Warning("Mod is using builtin #%u - %s\n", static_cast<unsigned>(row.number), row.name);
        else
            Con_DPrintf2("Mod uses builtin #%u - %s\n", static_cast<unsigned>(row.number), row.name);
        if (n < MAX_BUILTINS) vm->builtins[n] = function;
        function();
        return;
    }
    PR_RaiseError("unimplemented builtin #%i - %s", n, PR_GetString(f.s_name));
}

// Gives the assigned number, so builtins without a number of their own are found as well; 0 means
// the name is unknown.
void PF_builtin_find() {
    const extbuiltin_t* row = PR_FindExtensionBuiltin(PF_String(0));
    PF_ReturnFloat(row ? static_cast<float>(row->assigned) : 0);
}

// Reports whether a call would work without making it. A bound slot answers 1 at once. For a slot
// still at PF_Fixme the first row with that number decides, and a stub or a row without a function
// for this kind of program counts as absent.
void PF_checkbuiltin() {
    const kcvm_t* vm = pr_current_vm;
    const uint32_t fnum = PF_Parm(0)->u;
    float result = 0;
    if (fnum < static_cast<uint32_t>(vm->numfunctions) && vm->functions[fnum].first_statement < 0) {
        // Negated as unsigned, because negating the lowest int32_t as a signed value would
        // overflow. The result is then simply out of range.
        const uint32_t n = 0u - static_cast<uint32_t>(vm->functions[fnum].first_statement);
        if (n < static_cast<uint32_t>(vm->numbuiltins)) {
            if (vm->builtins[n] != PF_Fixme) {
                result = 1;
            } else {
                for (const extbuiltin_t& row : PR_ExtensionBuiltins()) {
                    if (static_cast<uint32_t>(row.assigned) != n) continue;
                    const bool stub = row.description && std::strncmp(row.description, "stub.", 5) == 0;
                    result = !stub && FunctionFor(row, vm->kind) ? 1 : 0;
                    break;
                }
            }
        }
    }
    PF_ReturnFloat(result);
}

// Numbering comes before the hooks are set, so that no binding can run while the assigned numbers
// are still missing.
void PR_InitBuiltins() {
    Cvar_RegisterVariable(&sv_gameplayfix_setmodelrealbox);
    PR_NumberExtensions();
    vm_hooks.BindExtensions = PR_BindExtensions;
    vm_hooks.FreeExtensionState = PR_FreeExtensionState;
    vm_hooks.server_builtins = PR_ServerBuiltins();
    vm_hooks.client_builtins = PR_ClientBuiltins();
    core_hooks.AutocvarChanged = PR_AutocvarChanged;
    Cmd_AddCommand("pr_dumpplatform", PR_DumpPlatform_f, CMDSRC_LOCAL);
}
