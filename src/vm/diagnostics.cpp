// Reports of the interpreter: run-time errors and warnings, statement and call-stack printing, the profile.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/errors.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"
#include "vm/value_text.h"
#include "vm/vm_strings.h"

namespace {

constexpr int OPERAND_WIDTH = 20;
constexpr int PROFILE_LINES = 10;

// Longer text is kept whole, and the space after it still parts it from the next operand.
std::string Padded(std::string text) {
    if (text.size() < OPERAND_WIDTH) text.append(OPERAND_WIDTH - text.size(), ' ');
    return text + " ";
}

// "slot(name)value" of a global, for operands that are read.
std::string OperandText(int slot) {
    // A slot past the globals has no definition, so a bad statement's operand prints as (?) and no
    // value is read.
    const progsdef_t* def = ED_GlobalDefAtSlot(slot);
    char text[1024];
    if (!def)
        std::snprintf(text, sizeof text, "%i(?)", slot);
    else
        std::snprintf(text, sizeof text, "%i(%s)%s", slot, PR_GetString(def->s_name),
                      PR_ValueToDisplayText(def->type, &pr_current_vm->globals[slot]));
    return Padded(text);
}

// "slot(name)" of a global, for operands that are written.
std::string NameText(int slot) {
    const progsdef_t* def = ED_GlobalDefAtSlot(slot);
    char text[512];
    if (!def)
        std::snprintf(text, sizeof text, "%i(?)", slot);
    else
        std::snprintf(text, sizeof text, "%i(%s)", slot, PR_GetString(def->s_name));
    return Padded(text);
}

// Prints the statement and stack of a failing script; a second failure while printing must not hide the first.
void ReportContext() {
    const kcvm_t* vm = pr_current_vm;
    if (!vm || !vm->progs) return;
    try {
        if (vm->xstatement >= 0 && vm->xstatement < vm->numstatements)
            PR_PrintInstruction(vm->statements[vm->xstatement]);
        PR_PrintCallStack();
    } catch (const HostError&) {
    }
}

}  // namespace

void PR_PrintInstruction(const progsstatement_t& st) {
    if (st.op < OP_COUNT) {
        const char* name = pr_opnames[st.op];
        Con_Printf("%s ", name);
        for (size_t i = std::strlen(name); i < 10; ++i) Con_Printf(" ");
    }
    // Jump offsets are split off first, as the generic case would take them for global slots.
    if (st.op == OP_IF || st.op == OP_IFNOT) {
        Con_Printf("%sbranch %i", OperandText(st.a).c_str(), static_cast<int16_t>(st.b));
    } else if (st.op == OP_GOTO) {
        Con_Printf("branch %i", static_cast<int16_t>(st.a));
    } else if (st.op >= OP_STORE_F && st.op <= OP_STORE_FNC) {
        Con_Printf("%s", OperandText(st.a).c_str());
        // The target is shown without its value, which the store is about to replace.
        Con_Printf("%s", NameText(st.b).c_str());
    } else {
        // Slot 0 stands for an unused operand here and is not printed.
        if (st.a) Con_Printf("%s", OperandText(st.a).c_str());
        if (st.b) Con_Printf("%s", OperandText(st.b).c_str());
        if (st.c) Con_Printf("%s", NameText(st.c).c_str());
    }
    Con_Printf("\n");
}

void PR_PrintCallStack() {
    const kcvm_t* vm = pr_current_vm;
    if (vm->depth <= 0) {
        Con_Printf("<NO STACK>\n");
        return;
    }
    auto print = [](const progsfunction_t* f) {
        if (f)
            Con_Printf("%12s : %s\n", PR_GetString(f->s_file), PR_GetString(f->s_name));
        else
            Con_Printf("<NO FUNCTION>\n");
    };
    // Each frame holds the caller's function, so the running one is printed from xfunction first
    // and the rest follow from the innermost caller outwards. The limit keeps the index inside the
    // array.
    print(vm->xfunction);
    for (int i = std::min(vm->depth, MAX_STACK_DEPTH) - 1; i >= 0; --i) print(vm->stack[i].function);
}

void PR_RaiseError(const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // The report needs the call depth, so it comes before the depth is cleared.
    ReportContext();
    Con_Printf("%s\n", message);
    if (pr_current_vm) pr_current_vm->depth = 0;
    Host_Error("Program error");
}

// Prints the same report as an error but leaves the depth alone and returns, so the program goes
// on.
void PR_RaiseWarning(const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    ReportContext();
    Con_Warning("%s\n", message);
}

// Picks the largest count, prints it and zeroes it, until no count is left. Equal counts come out
// in function order, as only a larger one replaces the best.
void PR_PrintProfile() {
    kcvm_t* vm = pr_current_vm;
    for (int printed = 0;; ++printed) {
        progsfunction_t* best = nullptr;
        for (int i = 0; i < vm->numfunctions; ++i) {
            progsfunction_t& f = vm->functions[i];
            if (f.profile > (best ? best->profile : 0)) best = &f;
        }
        if (!best) return;
        // Functions past the first ten are not printed but are still zeroed, so the next profile
        // starts afresh.
        if (printed < PROFILE_LINES) Con_Printf("%7i %s\n", best->profile, PR_GetString(best->s_name));
        best->profile = 0;
    }
}
