/*
 * Rebuilds a level from saved text in two stages. SV_ReadSaveGameHeader reads plain items
 * separated by blanks and leaves `rest` pointing into the caller's text, which must therefore stay
 * in memory until SV_ReadSaveGameLevel has run. That one goes on with the light styles, then takes
 * brace blocks by position: the first holds the globals, the next ones edicts 0, 1, 2 and so on.
 * Block tokens pass through the shared `com_token`, which the next parse overwrites, so keys are
 * copied first.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/errors.h"
#include "core/hunk.h"
#include "core/tokens.h"
#include "models/model_table.h"
#include "server/area_tree.h"
#include "server/savegame.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/entity_text.h"
#include "vm/kcvm.h"
#include "vm/value_text.h"

namespace {

// A longer run of text is split, the remainder being read as the next token.
constexpr size_t MAX_SAVE_TOKEN = 1023;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A cursor over the header lines, each item read as a scanf pattern with a trailing "\n" would: leading and
// trailing blanks skipped.
struct headerreader_t {
    const char* at;
    // Stays false after the first failed item, so a caller can read many items and test once.
    bool ok = true;

    void SkipBlanks() {
        while (IsBlank(*at)) ++at;
    }
    float Float() {
        SkipBlanks();
        char* end;
        const float value = std::strtof(at, &end);
        if (end == at) ok = false;
        at = end;
        SkipBlanks();
        return value;
    }
    int Int() {
        SkipBlanks();
        char* end;
        const long value = std::strtol(at, &end, 0);
        if (end == at) ok = false;
        at = end;
        SkipBlanks();
        return static_cast<int>(value);
    }
    std::string Token() {
        SkipBlanks();
        const char* start = at;
        while (*at && !IsBlank(*at) && static_cast<size_t>(at - start) < MAX_SAVE_TOKEN) ++at;
        if (at == start) ok = false;
        std::string token(start, at);
        SkipBlanks();
        return token;
    }
};

// The lists keep bare pointers, while the parsed strings are temporary, so the text is copied to
// the hunk.
const char* LevelCopy(const std::string& text) {
    char* copy = static_cast<char*>(Hunk_Alloc(static_cast<int>(text.size() + 1), "savegame"));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Closing braces are told from a quoted "}" by the byte before the position, as the entity parser does.
bool ClosesBlock(const char* after_token) {
    return after_token && com_token[0] == '}' && com_token[1] == 0 && after_token[-1] == '}';
}

const char* ED_ParseGlobals(const char* data) {
    for (;;) {
        data = COM_ParseToken(data);
        if (ClosesBlock(data)) return data;
        if (!data) Host_Error("ED_ParseEntity: EOF without closing brace");
        std::string key = com_token;
        if (key.size() > 63) key.resize(63);
        data = COM_ParseToken(data);
        if (!data) Host_Error("ED_ParseEntity: EOF without closing brace");
        if (ClosesBlock(data)) Host_Error("ED_ParseEntity: closing brace without data");
        const progsdef_t* def = ED_LookupGlobalDef(key.c_str());
        if (!def) {
            // The value has been read already, so skipping an unknown name leaves the cursor at
            // the next pair.
            Con_Printf("'%s' is not a global\n", key.c_str());
            continue;
        }
        if (!ED_ParseKeyValue(pr_current_vm->globals, def, com_token, false))
            Host_Error("ED_ParseGlobals: parse error");
    }
}

void SetPrecache(const char** list, int size, int index, const char* name, bool is_model) {
    // Slot 0 is refused as well as slots past the end, so a bad index writes nothing.
    if (index < 1 || index >= size) return;
    list[index] = LevelCopy(name);
    if (is_model) sv.models[index] = Mod_LoadModel(Mod_FindName(list[index]), index == 1);
}

// One line of the extended block, by its first token.
void ExtendedLine(const char* line, float* spawn_parms) {
    const char* data = COM_ParseToken(line);
    if (!data) return;
    const std::string what = com_token;
    data = COM_ParseToken(data);
    // A line with fewer than two tokens, such as the closing mark, is ignored.
    if (!data) return;
    const int index = std::atoi(com_token);
    const char* after_index = data;
    data = COM_ParseToken(after_index);
    const std::string text = data ? com_token : "";
    if (what == "sv.model_precache") {
        if (!text.empty()) SetPrecache(sv.model_precache, MAX_MODELS, index, text.c_str(), true);
    } else if (what == "sv.sound_precache") {
        if (!text.empty()) SetPrecache(sv.sound_precache, MAX_SOUNDS, index, text.c_str(), false);
    } else if (what == "sv.particle_precache") {
        if (!text.empty()) SetPrecache(sv.particle_precache, MAX_PARTICLE_EFFECTS, index, text.c_str(), false);
    } else if (what == "sv.lightstyles") {
        // Unlike a precache entry, a style without text is not ignored: it empties its slot.
        if (index >= 0 && index < MAX_LIGHTSTYLES) sv.lightstyles[index] = text.empty() ? nullptr : LevelCopy(text);
    } else if (what == "sv.serverflags" || what == "svs.serverflags") {
        svs.serverflags = index;
    } else if (what == "spawnparm") {
        // Numbers count from 1: `spawnparm 17` fills element 16, the first one the header lacks.
        if (index >= 1 && index <= MAX_SPAWN_PARMS) spawn_parms[index - 1] = std::strtof(text.c_str(), nullptr);
    }
}

// Handles every line after the opening "/*" up to the end of the text.
void ExtendedBlock(const char* data, float* spawn_parms) {
    while (*data) {
        const char* end = data + std::strcspn(data, "\n\r");
        // Each line is parsed from its own copy, so a short line cannot borrow tokens from the
        // next.
        ExtendedLine(std::string(data, end).c_str(), spawn_parms);
        data = *end ? end + 1 : end;
    }
}

edict_t* EdictForBlock(int number) {
    kcvm_t* vm = pr_current_vm;
    if (number < 0 || number >= vm->max_edicts) Host_Error("EDICT_NUM: bad number %i", number);
    auto* ed = reinterpret_cast<edict_t*>(vm->edicts + static_cast<size_t>(number) * vm->edict_size);
    // An edict within the fresh spawn's count keeps the parts of its record outside the program
    // fields; one past the count is cleared whole.
    if (number < vm->num_edicts) {
        ed->free = 0;
        std::memset(ED_Fields(ed), 0, sizeof(kcvalue_t) * static_cast<size_t>(vm->entityfields));
    } else {
        std::memset(ed, 0, static_cast<size_t>(vm->edict_size));
    }
    return ed;
}

// The fresh spawn's edicts leave the collision world first, so that none the file frees or leaves out stays
// linked.
void UnlinkAll() {
    kcvm_t* vm = pr_current_vm;
    for (int i = 1; i < vm->num_edicts; ++i) {
        edict_t* ed = EDICT_NUM(i);
        if (!ed->free) SV_UnlinkFromArea(ed);
    }
}

}  // namespace

savereadresult_t SV_ReadSaveGameHeader(const char* text, savegameheader_t* header) {
    headerreader_t r{text};
    header->version = r.Int();
    if (!r.ok) return SAVE_READ_DAMAGED;
    if (header->version != SAVEGAME_VERSION) return SAVE_READ_VERSION;
    r.Token();  // the comment, for the menus only
    for (float& parm : header->spawn_parms) parm = r.Float();
    // The skill is read as a fraction and cut to a whole number; the added 0.1 keeps 1.99999 from
    // becoming 1.
    header->skill = static_cast<int>(r.Float() + 0.1f);
    const std::string map = r.Token();
    std::snprintf(header->mapname, sizeof header->mapname, "%s", map.c_str());
    header->time = r.Float();
    header->rest = r.at;
    return r.ok ? SAVE_READ_OK : SAVE_READ_DAMAGED;
}

void SV_ReadSaveGameLevel(const savegameheader_t& header) {
    headerreader_t r{header.rest};
    // Exactly MAX_LIGHTSTYLES tokens must stand here, or the start of the first block would be
    // taken for a style.
    for (int i = 0; i < MAX_LIGHTSTYLES; ++i) {
        const std::string style = r.Token();
        if (!r.ok) Host_Error("damaged saved game");
        sv.lightstyles[i] = LevelCopy(style);
    }
    float spawn_parms[MAX_SPAWN_PARMS] = {};
    // Parameters past the sixteenth stay 0 unless the extended block gives them, as the writer
    // leaves zeros out.
    std::memcpy(spawn_parms, header.spawn_parms, sizeof header.spawn_parms);

    // This has to happen while the edict count and the free marks are still those of the fresh
    // spawn.
    UnlinkAll();
    const char* data = r.at;
    int number = -1;
    for (;;) {
        while (*data == ' ' || *data == '\n' || *data == '\r') ++data;
        if (!*data) break;
        if (data[0] == '/' && data[1] == '*' && (data[2] == '\n' || data[2] == '\r'))
            ExtendedBlock(data + 2, spawn_parms);
        // After the extended block `data` still stands at its opening mark, so the tokenizer meets
        // the block as a comment.
        data = COM_ParseToken(data);
        if (!data) break;
        if (std::strcmp(com_token, "{") != 0) Sys_Error("First token isn't a brace");
        if (number == -1) {
            data = ED_ParseGlobals(data);
        } else {
            edict_t* ed = EdictForBlock(number);
            data = ED_ParseEdict(data, ed);
            if (!ed->free) SV_LinkEdict(ed, false);
        }
        ++number;
        if (!data) break;
    }
    // Without the world and the player's own block there is no game to go on with.
    if (number < 2) Host_Error("damaged saved game");
    // `number` started at -1 for the globals, so after the globals and three edicts it is 3, the
    // new edict count. It is stored only now because EdictForBlock compares against the old count.
    sv.kcvm.num_edicts = number;
    sv.kcvm.time = header.time;
    std::memcpy(svs.clients[0].spawn_parms, spawn_parms, sizeof spawn_parms);
}
