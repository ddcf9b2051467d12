// Compiled programs: a damaged file is a host error, never a read outside its bytes; what loads can be shown.
#include <cstdint>

#include "core/errors.h"
#include "core/hunk.h"
#include "fuzz_support.h"
#include "vm/edict.h"
#include "vm/kcvm.h"
#include "vm/value_text.h"

namespace {
kcvm_t vm;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Start();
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
        }
    } catch (const HostError&) {
    }
    PR_ReleaseProgs(&vm);
    PR_SwitchKCVM(nullptr);
    Hunk_FreeToLowMark(mark);
    return 0;
}
