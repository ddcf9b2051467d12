// The bytecode interpreter: runs one function of the active instance to its end, on the instance's own call
// stack, calling builtins and other script functions. Builtins may enter it again. Run-time errors of a script
// print the statement and the call stack and end in the host error "Program error"; any host error that leaves
// script code resets the call depth and the locals stack.
#pragma once

#include "vm/progs.h"

// Statements that one entry may run before the "runaway loop error"; the fuzz targets lower it.
extern uint32_t pr_runaway_limit;

void PR_ExecuteProgram(int function_number);

[[noreturn, gnu::format(printf, 1, 2)]] void PR_RaiseError(const char* format, ...);
// The same report, then a warning line, and the script goes on.
[[gnu::format(printf, 1, 2)]] void PR_RaiseWarning(const char* format, ...);

void PR_PrintInstruction(const progsstatement_t& statement);
void PR_PrintCallStack();
// Prints the 10 functions that ran the most statements and resets every count of the active instance.
void PR_PrintProfile();
