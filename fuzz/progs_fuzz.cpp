// Compiled programs: a damaged file is a host error, never a read outside its bytes; what loads can be shown, and
// its first functions run to their end or to a host error (a runaway loop among them, after far fewer statements than
// in the game), without builtins.
#include <cstdint>

#include "core/errors.h"
#include "core/hunk.h"
#include "fuzz_support.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"
#include "vm/value_text.h"

namespace {

constexpr int FUNCTIONS_RUN = 8;

kcvm_t vm;

void RunFunctions() {
    for (int i = 1, run = 0; i < vm.numfunctions && run < FUNCTIONS_RUN; ++i) {
        if (vm.functions[i].first_statement <= 0) continue;
        ++run;
        try {
            PR_ExecuteProgram(i);
        } catch (const HostError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (Fuzz_Start(), pr_runaway_limit = 100000, true);
    (void)started;
    Fuzz_WriteFile("ux1/fuzz.dat", data, size);
    const int mark = Hunk_LowMark();  // the level strings of the load, as a level change would free them
    PR_SwitchKCVM(&vm);
    try {
        if (PR_LoadProgs("fuzz.dat", true, KCVM_SERVER, {})) {
            PR_AllocEdicts(&vm, 256);
            for (int i = 0; i < vm.numglobaldefs; ++i) {
                const progsdef_t& def = vm.globaldefs[i];
                if (def.type != EV_ENTITY) PR_ValueToDisplayText(def.type, &vm.globals[def.ofs]);
            }
            RunFunctions();
        }
    } catch (const HostError&) {
    }
    PR_ReleaseProgs(&vm);
    PR_SwitchKCVM(nullptr);
    Hunk_FreeToLowMark(mark);
    return 0;
}
