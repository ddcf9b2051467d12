// Entity text: one block into one edict, one edict back into a block, and an edict on the console.
#include "vm/entity_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/errors.h"
#include "core/tokens.h"
#include "vm/edict.h"
#include "vm/kcvm.h"
#include "vm/value_text.h"
#include "vm/vm_strings.h"

namespace {

constexpr size_t MAX_KEY_LENGTH = 255;

// The tokenizer drops the quotes, so a closing brace is told from a quoted "}" by the byte before the position.
bool ClosesBlock(const char* after_token) {
    return after_token && com_token[0] == '}' && com_token[1] == 0 && after_token[-1] == '}';
}

// 0.5 gives 0.5 * 254 + 1 = 128 and 1 gives 255. Zero, or text that is no number, gives 0; a
// negative value ends at 1.
uint8_t AlphaByte(const char* value) {
    const double alpha = std::atof(value);
    if (alpha == 0) return 0;
    double scaled = alpha * 254.0 + 1.0;
    // Written as a negation so that a NaN also ends at 1.
    if (!(scaled >= 1.0)) scaled = 1.0;
    if (scaled > 255.0) scaled = 255.0;
    return static_cast<uint8_t>(std::floor(scaled + 0.5));
}

bool SilentUnknownKey(const std::string& key) {
    return key.compare(0, 3, "sky") == 0 || key == "fog" || key == "alpha";
}

// traileffect and emiteffect name particle effects, which only the server's level spawn can look up.
bool ParseEffectKey(kcvm_t* vm, edict_t* ed, const std::string& key, const char* value) {
    if (!vm->EffectIndex || (key != "traileffect" && key != "emiteffect")) return false;
    const int slot = key == "traileffect" ? vm->fields.traileffectnum : vm->fields.emiteffectnum;
    // When the program lacks the field the key still counts as known, so no message follows.
    if (slot >= 0) ED_Fields(ed)[slot].f = static_cast<float>(vm->EffectIndex(value));
    return true;
}

void ParsePair(kcvm_t* vm, edict_t* ed, std::string key, bool angle, const char* value) {
    if (key[0] == '_') return;
    // The engine's alpha byte is set whether or not the program has an alpha field, which is
    // filled below as well.
    if (key == "alpha") ed->alpha = AlphaByte(value);
    if (const progsdef_t* def = ED_LookupFieldDef(key.c_str())) {
        // A lone angle is the yaw: "90" becomes "0 90 0" for the angles vector.
        std::string text = angle ? "0 " + std::string(value) + " 0" : std::string(value);
        if (!ED_ParseKeyValue(ED_Fields(ed), def, text.c_str(), vm->kind == KCVM_CLIENT))
            Host_Error("ED_ParseEdict: parse error");
        return;
    }
    if (ParseEffectKey(vm, ed, key, value)) return;
    if (!SilentUnknownKey(key)) Con_DPrintf("\"%s\" is not a field\n", key.c_str());
}

// Compares raw words, so a float of -0.0 counts as set and is saved.
bool AllZero(const kcvalue_t* value, int width) {
    for (int i = 0; i < width; ++i)
        if (value[i].i != 0) return false;
    return true;
}

// Each backslash doubled and a double quote as ', so that the loader's escapes give the text back.
std::string SaveEscaped(const char* text) {
    std::string out;
    for (; *text; ++text) {
        if (*text == '\\')
            out += "\\\\";
        else if (*text == '"')
            out += '\'';
        else
            out += *text;
    }
    return out;
}

}  // namespace

bool ED_FieldIsListed(const char* name) {
    const size_t length = std::strlen(name);
    // Leaves out component names such as origin_x, whose vector is listed whole.
    return !(length >= 2 && name[length - 2] == '_');
}

const char* ED_ParseEdict(const char* data, edict_t* ed) {
    kcvm_t* vm = pr_current_vm;
    // Entity 0, the world, keeps the values its fields already hold.
    if (EDICT_TO_PROG(ed) != 0) std::memset(ED_Fields(ed), 0, sizeof(kcvalue_t) * vm->entityfields);

    data = COM_ParseToken(data);
    if (ClosesBlock(data)) {
        ED_NoteFree(ed);
        return data;
    }
    for (;;) {
        if (!data) Host_Error("ED_ParseEntity: EOF without closing brace");
        // Copied because reading the value overwrites com_token.
        std::string key = com_token;
        const bool angle = key == "angle";
        // The flag outlives the renaming, as ParsePair must still widen the single number to a
        // vector.
        if (angle) key = "angles";
        if (key == "light") key = "light_lev";
        if (key.size() > MAX_KEY_LENGTH) key.resize(MAX_KEY_LENGTH);
        while (!key.empty() && key.back() == ' ') key.pop_back();

        data = COM_ParseToken(data);
        if (!data) Host_Error("ED_ParseEntity: EOF without closing brace");
        // A bare brace in the value's place is an error; a quoted "}" is an ordinary value.
        if (ClosesBlock(data)) Host_Error("ED_ParseEntity: closing brace without data");
        // A key of nothing but spaces is dropped together with its value.
        if (!key.empty()) ParsePair(vm, ed, key, angle, com_token);

        data = COM_ParseToken(data);
        // At the end of the text this is false, and the test at the top of the loop raises the
        // error.
        if (ClosesBlock(data)) return data;
    }
}

void ED_WritePair(FILE* file, const char* name, int type, const kcvalue_t* value) {
    if (!PR_ValueHasText(type, value)) return;
    const char* text = PR_ValueToSaveText(type, value);
    std::fprintf(file, "\"%s\" ", name);
    // The save flag is masked off, so that a saved global's string is escaped too.
    std::fprintf(file, "\"%s\"\n", (type & ~DEF_SAVEGLOBAL) == EV_STRING ? SaveEscaped(text).c_str() : text);
}

void ED_WriteToFile(FILE* file, edict_t* ed) {
    const kcvm_t* vm = pr_current_vm;
    std::fprintf(file, "{\n");
    // A free edict is written as an empty block, which ED_ParseEdict turns back into a free edict.
    if (!ed->free) {
        for (int i = 1; i < vm->numfielddefs; ++i) {
            const progsdef_t& def = vm->fielddefs[i];
            const char* name = PR_GetString(def.s_name);
            const kcvalue_t* value = &ED_Fields(ed)[def.ofs];
            // Zero fields may be left out, because ED_ParseEdict clears every edict but the world
            // before filling it.
            if (ED_FieldIsListed(name) && !AllZero(value, TypeWidth(def.type)))
                ED_WritePair(file, name, def.type, value);
        }
    }
    std::fprintf(file, "}\n");
}

void ED_DumpToConsole(edict_t* ed) {
    const kcvm_t* vm = pr_current_vm;
    if (ed->free) {
        Con_SafePrintf("FREE\n");
        return;
    }
    Con_SafePrintf("\nEDICT %i:\n", NUM_FOR_EDICT(ed));
    for (int i = 1; i < vm->numfielddefs; ++i) {
        const progsdef_t& def = vm->fielddefs[i];
        const char* name = PR_GetString(def.s_name);
        const kcvalue_t* value = &ED_Fields(ed)[def.ofs];
        if (!ED_FieldIsListed(name) || AllZero(value, TypeWidth(def.type))) continue;
        Con_SafePrintf("%-15s%s\n", name, PR_ValueToDisplayText(def.type, value));
    }
}
