/*
 * Looks up a few functions and globals by name in the active program, renumbers the matching
 * builtins and then stores the effects mask.
 */
#include "server/program_fixups.h"

#include "server/server.h"
#include "vm/edict.h"
#include "vm/kcvm.h"

namespace {

struct remap_t {
    const char* name;
    int32_t from;
    int32_t to;
};
constexpr remap_t printing_remaps[] = {
    {"centerprint", -90, -73},
    {"bprint", -91, -23},
    {"sprint", -92, -24},
};

bool FloatGlobalIs(const char* name, float value) {
    const progsdef_t* def = ED_LookupGlobalDef(name);
    // The type word can carry the save flag, which must be masked off before the comparison.
    if (!def || (def->type & ~DEF_SAVEGLOBAL) != EV_FLOAT) return false;
    return pr_globals[def->ofs].f == value;
}

}  // namespace

uint32_t SV_ProgramEffectsMask() {
    const bool quad = FloatGlobalIs("EF_QUADLIGHT", 16);
    const bool pent = FloatGlobalIs("EF_PENTLIGHT", 32) || FloatGlobalIs("EF_PENTALIGHT", 32);
    return quad && pent ? EFFECTS_ALL : EFFECTS_WITHOUT_POWERUP_LIGHTS;
}

void SV_AdjustLoadedProgram() {
    for (const remap_t& remap : printing_remaps) {
        progsfunction_t* f = ED_LookupFunction(remap.name);
        // A builtin holds its negated number here, so bprint goes from -91 to -23, while a
        // function with any other value is kept.
        if (f && f->first_statement == remap.from) f->first_statement = remap.to;
    }
    sv.pr_effectsmask = SV_ProgramEffectsMask();
}
