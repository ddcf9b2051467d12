// cvar_string, cvar_defstring, cvar_type, cvar_description and registercvar.
#include "builtins/cvar_builtins.h"

#include <string_view>

#include "builtins/args.h"
#include "core/cmd.h"
#include "core/cvar.h"
#include "core/filesystem.h"

namespace {

// Bits of the cvar_type answer. They are distinct, so adding them is the same as OR-ing them.
constexpr float CVARTYPE_EXISTS = 1;
constexpr float CVARTYPE_ARCHIVED = 2;
constexpr float CVARTYPE_ENGINE = 8;

}  // namespace

// A real variable wins over the special name "game", which gives the game list only when no
// variable of that name has a string.
void PF_cvar_string() {
    const char* name = PF_String(0);
    const cvar_t* var = Cvar_FindVar(name);
    if (var && var->string)
        PF_ReturnTempCopy(var->string);
    else if (std::string_view(name) == "game")
        PF_ReturnTempCopy(COM_GameList());
    else
        PF_ReturnStringIndex(0);
}

// The default text itself, not a copy: cvars live as long as the program.
void PF_cvar_defstring() {
    const cvar_t* var = Cvar_FindVar(PF_String(0));
    if (var && var->default_string)
        PF_ReturnText(var->default_string);
    else
        PF_ReturnStringIndex(0);
}

// An archived variable not flagged as user-defined gives 1 + 2 + 8 = 11; an unknown name gives 0.
void PF_cvar_type() {
    const cvar_t* var = Cvar_FindVar(PF_String(0));
    float bits = 0;
    if (var) {
        bits = CVARTYPE_EXISTS;
        if (var->flags & CVAR_ARCHIVE) bits += CVARTYPE_ARCHIVED;
        if (!(var->flags & CVAR_USERDEFINED)) bits += CVARTYPE_ENGINE;
    }
    PF_ReturnFloat(bits);
}

// Variables carry no descriptions, so every answer is the empty text.
void PF_cvar_description() {
    PF_ReturnStringIndex(0);
}

// The second argument is the default text, empty when left out. The answer is 1 if Cvar_Create
// returned a variable, else 0.
void PF_registercvar() {
    const char* text = PF_ArgCount() >= 2 ? PF_String(1) : "";
    PF_ReturnFloat(Cvar_Create(PF_String(0), text) ? 1 : 0);
}

// The first match decides, so an alias that shares its name with a variable is reported as 2.
void PF_checkcommand() {
    const char* name = PF_String(0);
    float kind = 0;
    if (Cmd_HasLocalCommandExact(name))
        kind = 1;
    else if (Cmd_AliasExists(name))
        kind = 2;
    else if (Cvar_FindVar(name))
        kind = 3;
    PF_ReturnFloat(kind);
}
