// The standard builtins of both tables that run on the machine alone.
#include "builtins/standard_builtins.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "builtins/args.h"
#include "builtins/var_string.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/random.h"
#include "core/strings.h"
#include "server/monster_move.h"
#include "vm/entity_text.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"

namespace {

constexpr double RADIANS_TO_DEGREES = 180.0 / std::numbers::pi;

void SetGlobalVector(int slot, const vec3_t& v) {
    for (int c = 0; c < 3; ++c) pr_globals[slot + c].f = v[c];
}

edict_t* Self() {
    return PR_CheckedEdict(pr_globals[GLOBAL_SELF].i);
}

// Gives empty text when no function is running, so the error reports can still print.
const char* RunningFunctionName() {
    const progsfunction_t* f = pr_current_vm->xfunction;
    return f ? PR_GetString(f->s_name) : "";
}

// Whole degrees in 0..359 from atan2, as both yaw builtins truncate them.
float WholeDegrees(double y, double x) {
    // The int cast truncates toward zero before the wrap: -45.7 becomes -45 and then 315, not 314.
    float degrees = static_cast<float>(static_cast<int>(std::atan2(y, x) * RADIANS_TO_DEGREES));
    if (degrees < 0) degrees += 360;
    return degrees;
}

// Returns 0, the world entity, when no later slot is in use, which tells a script that its walk is
// over.
int FirstInUseAfter(int number) {
    for (int i = number + 1; i < pr_current_vm->num_edicts; ++i)
        if (!EDICT_NUM(i)->free) return i;
    return 0;
}

}  // namespace

// Leaves its result in three global vectors, so the next call overwrites them.
void PF_makevectors() {
    vec3_t forward, right, up;
    AnglesToVectors(PF_Vector(0), forward, right, up);
    SetGlobalVector(GLOBAL_V_FORWARD, forward);
    SetGlobalVector(GLOBAL_V_RIGHT, right);
    SetGlobalVector(GLOBAL_V_UP, up);
}

void PF_BreakMessage() {
    Con_Printf("break statement\n");
}

void PF_random() {
    // The largest result is 32767/32768, so 1 is never reached.
    PF_ReturnFloat(static_cast<float>(COM_Rand() & 0x7fff) / 32768.0f);
}

void PF_normalize() {
    const vec3_t v = PF_Vector(0);
    const double length = std::sqrt(double{v[0]} * v[0] + double{v[1]} * v[1] + double{v[2]} * v[2]);
    // A zero vector has no direction and would divide by zero below, so it comes back as zero.
    if (length == 0) {
        PF_ReturnVector(vec3_origin);
        return;
    }
    PF_ReturnVector(
        {{static_cast<float>(v[0] / length), static_cast<float>(v[1] / length), static_cast<float>(v[2] / length)}});
}

// The report and the entity dump come before Host_Error, so they are already printed when it takes
// over.
void PF_error() {
    Con_Printf("======SERVER ERROR in %s:\n%s\n", RunningFunctionName(), PF_VarString(0));
    ED_DumpToConsole(Self());
    Host_Error("Program error");
}

// Gives up only the entity and not the program: Host_Error is not called. The dump comes before
// ED_MarkFree, while the entity is still in use.
void PF_objerror() {
    Con_Printf("======OBJECT ERROR in %s:\n%s\n", RunningFunctionName(), PF_VarString(0));
    edict_t* self = Self();
    ED_DumpToConsole(self);
    ED_MarkFree(self);
}

void PF_vlen() {
    const vec3_t v = PF_Vector(0);
    PF_ReturnFloat(static_cast<float>(std::sqrt(double{v[0]} * v[0] + double{v[1]} * v[1] + double{v[2]} * v[2])));
}

void PF_vectoyaw() {
    const vec3_t v = PF_Vector(0);
    PF_ReturnFloat(v[0] == 0 && v[1] == 0 ? 0 : WholeDegrees(v[1], v[0]));
}

void PF_spawn() {
    PF_ReturnInt(EDICT_TO_PROG(ED_Alloc()));
}

void PF_remove() {
    ED_MarkFree(PF_Edict(0));
}

// The search begins at the slot after the start entity, so passing each result back in walks
// through all matches, and starting at the world covers slots 1 and up. A result of 0 means no
// more.
void PF_find() {
    const int start = PF_EdictNumber(0);
    const int32_t field = PF_Field(1, 1);
    const char* match = PF_String(2);
    for (int i = start + 1; i < pr_current_vm->num_edicts; ++i) {
        edict_t* ed = EDICT_NUM(i);
        if (ed->free) continue;
        if (std::strcmp(PR_GetString(ED_Int(ed, field)), match) == 0) {
            PF_ReturnInt(EDICT_TO_PROG(ed));
            return;
        }
    }
    PF_ReturnInt(0);
}

void PF_dprint() {
    Con_DPrintf("%s", PF_VarString(0));
}

// Whole numbers print without a fraction; others are padded to five characters, so 2.5 gets two
// leading spaces.
void PF_ftos() {
    const float value = PF_Float(0);
    char* out = PR_GetTempString();
    const int32_t whole = FloatToInt<int32_t>(value);
    if (value == static_cast<float>(whole))
        std::snprintf(out, PR_TEMPSTRING_SIZE, "%d", whole);
    else
        std::snprintf(out, PR_TEMPSTRING_SIZE, "%5.1f", double{value});
    PF_ReturnText(out);
}

void PF_vtos() {
    const vec3_t v = PF_Vector(0);
    char* out = PR_GetTempString();
    std::snprintf(out, PR_TEMPSTRING_SIZE, "'%5.1f %5.1f %5.1f'", double{v[0]}, double{v[1]}, double{v[2]});
    PF_ReturnText(out);
}

void PF_StatementTraceEnable() {
    pr_current_vm->trace = 1;
}

void PF_StatementTraceDisable() {
    pr_current_vm->trace = 0;
}

void PF_PrintEdict() {
    ED_DumpToConsole(EDICT_NUM(PF_EdictNumber(0)));
}

void PF_PrintAllEdicts() {
    const kcvm_t* vm = pr_current_vm;
    Con_Printf("%i entities\n", vm->num_edicts);
    for (int i = 0; i < vm->num_edicts; ++i) ED_DumpToConsole(EDICT_NUM(i));
}

void PF_changeyaw() {
    SV_ChangeYaw(Self());
}

// std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
void PF_rint() {
    PF_ReturnFloat(std::round(PF_Float(0)));
}

void PF_floor() {
    PF_ReturnFloat(std::floor(PF_Float(0)));
}

void PF_ceil() {
    PF_ReturnFloat(std::ceil(PF_Float(0)));
}

void PF_fabs() {
    PF_ReturnFloat(std::fabs(PF_Float(0)));
}

// Parses the variable's text on each call; an unknown name reads as 0, just like a variable set to
// 0.
void PF_cvar() {
    const cvar_t* var = Cvar_FindVar(PF_String(0));
    PF_ReturnFloat(var ? COM_ParseFloat(var->string) : 0);
}

// The text is queued as it stands; no line end is added here.
void PF_localcmd() {
    Cbuf_AddText(PF_String(0));
}

void PF_nextent() {
    PF_ReturnInt(EDICT_TO_PROG(EDICT_NUM(FirstInUseAfter(PF_EdictNumber(0)))));
}

// The result is pitch, yaw and 0, with pitch growing upwards. A vertical vector gets yaw 0 and
// pitch 90 or 270, and the zero vector falls in the 270 case.
void PF_vectoangles() {
    const vec3_t v = PF_Vector(0);
    if (v[0] == 0 && v[1] == 0) {
        PF_ReturnVector({{v[2] > 0 ? 90.0f : 270.0f, 0, 0}});
        return;
    }
    const double forward = std::sqrt(double{v[0]} * v[0] + double{v[1]} * v[1]);
    PF_ReturnVector({{WholeDegrees(v[2], forward), WholeDegrees(v[1], v[0]), 0}});
}

// Loads nothing and hands the name back.
void PF_precache_file() {
    PF_ReturnStringIndex(PF_Int(0));
}

void PF_cvar_set() {
    const char* name = PF_String(0);
    cvar_t* var = Cvar_FindVar(name);
    // An unknown name is reported, not created.
    if (!var) {
        Con_Printf("Cvar_Set: variable %s not found\n", name);
        return;
    }
    Cvar_SetQuick(var, PF_String(1));
}

void PF_ReturnZero() {
    PF_ReturnStringIndex(0);
}

void PF_print() {
    // Passing the text through "%s" prints a percent sign in it instead of reading it as a
    // conversion.
    for (int i = 0; i < PF_ArgCount(); ++i) Con_Printf("%s", PF_String(i));
}
