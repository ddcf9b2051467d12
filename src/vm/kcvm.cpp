// The active instance, the VM's variables and the hooks the builtin layer fills in.
#include "vm/kcvm.h"

#include "core/cvar.h"
#include "core/errors.h"

// Holds the process-wide state that says which instance is running, and the one function that
// changes it. PR_SwitchKCVM moves pr_current_vm and pr_globals together, so code between a switch
// in and a switch to null can use both.
kcvm_t* pr_current_vm = nullptr;
kcvalue_t* pr_globals = nullptr;
bool pr_world_readonly = false;

cvar_t pr_checkextension = {"pr_checkextension", "1", CVAR_NONE};

namespace {

void BindNothing(kcvm_t*) {}

cvar_t nomonsters = {"nomonsters", "0", CVAR_NONE};
cvar_t gamecfg = {"gamecfg", "0", CVAR_NONE};
cvar_t scratch1 = {"scratch1", "0", CVAR_NONE};
cvar_t scratch2 = {"scratch2", "0", CVAR_NONE};
cvar_t scratch3 = {"scratch3", "0", CVAR_NONE};
cvar_t scratch4 = {"scratch4", "0", CVAR_NONE};
cvar_t savedgamecfg = {"savedgamecfg", "0", CVAR_ARCHIVE};
cvar_t saved1 = {"saved1", "0", CVAR_ARCHIVE};
cvar_t saved2 = {"saved2", "0", CVAR_ARCHIVE};
cvar_t saved3 = {"saved3", "0", CVAR_ARCHIVE};
cvar_t saved4 = {"saved4", "0", CVAR_ARCHIVE};

}  // namespace

// The do-nothing functions let both hooks be called without a null test; the builtin tables start
// as empty spans.
vmhooks_t vm_hooks = {BindNothing, BindNothing, {}, {}};

// Indexed by opcode, so the order must follow opcode_t: entry 24, OP_INDIRECT_F, is the first of
// six that share one name.
const char* const pr_opnames[OP_COUNT] = {
    "DONE",      "MUL_F",    "MUL_V",    "MUL_FV",   "MUL_VF",     "DIV",        "ADD_F",      "ADD_V",     "SUB_F",
    "SUB_V",     "EQ_F",     "EQ_V",     "EQ_S",     "EQ_E",       "EQ_FNC",     "NE_F",       "NE_V",      "NE_S",
    "NE_E",      "NE_FNC",   "LE",       "GE",       "LT",         "GT",         "INDIRECT",   "INDIRECT",  "INDIRECT",
    "INDIRECT",  "INDIRECT", "INDIRECT", "ADDRESS",  "STORE_F",    "STORE_V",    "STORE_S",    "STORE_ENT", "STORE_FLD",
    "STORE_FNC", "STOREP_F", "STOREP_V", "STOREP_S", "STOREP_ENT", "STOREP_FLD", "STOREP_FNC", "RETURN",    "NOT_F",
    "NOT_V",     "NOT_S",    "NOT_ENT",  "NOT_FNC",  "IF",         "IFNOT",      "CALL0",      "CALL1",     "CALL2",
    "CALL3",     "CALL4",    "CALL5",    "CALL6",    "CALL7",      "CALL8",      "STATE",      "GOTO",      "AND",
    "OR",        "BITAND",   "BITOR",
};

// Defining a variable above does not register it; it must be in this list too.
void PR_Init() {
    for (cvar_t* var : {&nomonsters, &gamecfg, &scratch1, &scratch2, &scratch3, &scratch4, &savedgamecfg, &saved1,
                        &saved2, &saved3, &saved4})
        Cvar_RegisterVariable(var);
}

// Switching straight from one instance to another, or to the same one again, is an error, raised
// before either pointer changes. pr_globals is a copy, so replacing vm->globals while active
// leaves it stale until set again.
void PR_SwitchKCVM(kcvm_t* vm) {
    if (vm && pr_current_vm) Sys_Error("PR_SwitchKCVM: A kcvm was already active");
    pr_current_vm = vm;
    pr_globals = vm ? vm->globals : nullptr;
}
