// The builtin registry: the table of extension builtins that programs reach beyond the standard numbers, the
// numbering done once at start-up, the binding done after each program load (slots, entry points, extension
// globals, builtins declared without a number, autocvars), and the handler that binds a slot on its first call.
#pragma once

#include <cstdint>
#include <span>

#include "vm/kcvm.h"

struct cvar_t;

struct extbuiltin_t {
    const char* name;  // what a numberless declaration and builtin_find name
    builtin_t server;  // null when the builtin does not exist on that instance
    builtin_t client;
    int32_t number;           // the fixed number, 0 for none
    const char* declaration;  // its script declaration
    const char* description;  // null, or documentation; "stub." at its start marks a stub
    int32_t assigned;         // given at start-up
};

// In their fixed order; numberless rows are numbered by their place in it.
std::span<extbuiltin_t> PR_ExtensionBuiltins();

// Gives every row its number: the declared one, or 1023, 1022, ... to the numberless rows in order.
void PR_NumberExtensions();
// The row with exactly that name, or null.
const extbuiltin_t* PR_FindExtensionBuiltin(const char* name);

// vm's hooks around loading and release, for the active instance.
void PR_BindExtensions(kcvm_t* vm);
void PR_FreeExtensionState(kcvm_t* vm);
// core's hook: a variable marked CVAR_AUTOCVAR changed, so the globals named after it follow.
void PR_AutocvarChanged(cvar_t* var);

// The builtin in every slot nothing else fills: binds an extension on its first call, or reports the number.
void PF_Fixme();
void PF_builtin_find();
void PF_checkbuiltin();

// The standard tables the server and client-side programs are loaded with.
std::span<const builtin_t> PR_ServerBuiltins();
std::span<const builtin_t> PR_ClientBuiltins();

// Numbers the rows and hands vm and core the hooks and tables above.
void PR_InitBuiltins();
