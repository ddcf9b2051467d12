// The checked argument accessors of every builtin.
#include "builtins/args.h"

#include <cstring>

#include "core/numbers.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"

const char* PF_String(int i) {
    return PR_GetString(PF_Int(i));
}

int32_t PF_FloatToInt(int i) {
    return FloatToInt<int32_t>(PF_Float(i));
}

edict_t* PF_Edict(int i) {
    return PR_CheckedEdict(PF_Int(i));
}

int PF_EdictNumber(int i) {
    return NUM_FOR_EDICT(PF_Edict(i));
}

int32_t PF_Field(int i, int width) {
    const int32_t slot = PF_Int(i);
    if (slot < 0 || int64_t{slot} + width > pr_current_vm->entityfields) PR_RaiseError("bad field %i", slot);
    return slot;
}

void PF_ReturnText(const char* text) {
    PF_ReturnStringIndex(PR_RegisterEngineString(text));
}

void PF_ReturnTempCopy(const char* text) {
    char* buffer = PR_GetTempString();
    const size_t length = strnlen(text, PR_TEMPSTRING_SIZE - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
    PF_ReturnText(buffer);
}
