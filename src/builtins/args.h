// Reading a builtin's arguments and writing its result. Argument i lives at global slot 4 + 3 * i of the active
// instance, the result at slot 1 (three slots for a vector). Entity and field arguments come from scripts, so
// they are checked here: an entity must be a multiple of edict_size inside the block and a field must lie below
// entityfields, else the script's run ends with PR_RaiseError.
#pragma once

#include <cstdint>

#include "core/mathlib.h"
#include "vm/edict.h"
#include "vm/kcvm.h"

inline kcvalue_t* PF_Parm(int i) {
    return &pr_globals[GLOBAL_PARM0 + 3 * i];
}
inline float PF_Float(int i) {
    return PF_Parm(i)->f;
}
inline int32_t PF_Int(int i) {
    return PF_Parm(i)->i;
}
inline vec3_t PF_Vector(int i) {
    const kcvalue_t* p = PF_Parm(i);
    return {{p[0].f, p[1].f, p[2].f}};
}
// Never null.
const char* PF_String(int i);
// A float argument truncated toward zero, with the engine's rule for values outside the range.
int32_t PF_FloatToInt(int i);
// The edict an entity argument names, checked.
edict_t* PF_Edict(int i);
// The number of an entity argument: checked as an entity value, then as an edict in use (NUM_FOR_EDICT).
int PF_EdictNumber(int i);
// A field argument `width` slots wide (3 for a vector), checked against the fields of the program.
int32_t PF_Field(int i, int width);

inline int PF_ArgCount() {
    return pr_current_vm->argc;
}

inline void PF_ReturnFloat(float value) {
    pr_globals[GLOBAL_RETURN].f = value;
}
inline void PF_ReturnInt(int32_t value) {
    pr_globals[GLOBAL_RETURN].i = value;
}
inline void PF_ReturnVector(const vec3_t& v) {
    for (int c = 0; c < 3; ++c) pr_globals[GLOBAL_RETURN + c].f = v[c];
}
// A string index as it stands (0 is the empty text).
inline void PF_ReturnStringIndex(int32_t index) {
    pr_globals[GLOBAL_RETURN].i = index;
}
// Registers a temp buffer (or other engine text that outlives the call) as the result.
void PF_ReturnText(const char* text);
// Copies at most 1023 bytes of the text into a temp string and returns that.
void PF_ReturnTempCopy(const char* text);
