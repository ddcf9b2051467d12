// Entity text, as maps and saved games carry it: blocks parse into edicts or end in a host error, and what was
// parsed can be written back.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/errors.h"
#include "core/hunk.h"
#include "core/tokens.h"
#include "fuzz_support.h"
#include "vm/edict.h"
#include "vm/entity_text.h"
#include "vm/kcvm.h"

namespace {

kcvm_t vm;

constexpr const char* fields = R"(
field float light_lev;
field float speed;
field entity owner2;
field func void() use2;
field field float watch;
func void thing() {}
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (Fuzz_Start(), Fuzz_WriteProgram("ux1/entities.dat", fields), true);
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int mark = Hunk_LowMark();
    PR_SwitchKCVM(&vm);
    try {
        PR_LoadProgs("entities.dat", true, KCVM_SERVER, {});
        PR_AllocEdicts(&vm, 64);
        const char* at = text.c_str();
        while ((at = COM_ParseToken(at)) != nullptr && com_token[0] == '{') at = ED_ParseEdict(at, ED_Alloc());
        static FILE* sink = std::fopen("/dev/null", "w");
        for (int i = 1; i < vm.num_edicts; ++i) ED_WriteToFile(sink, EDICT_NUM(i));
    } catch (const HostError&) {
    }
    PR_ReleaseProgs(&vm);
    PR_SwitchKCVM(nullptr);
    Hunk_FreeToLowMark(mark);
    return 0;
}
