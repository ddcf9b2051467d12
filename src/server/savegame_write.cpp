/*
 * Prints the level as text in the order the reader expects, since the lines before the blocks
 * carry no labels and the brace blocks are known by position alone. The comment, the map name and
 * each light style must therefore be one token without blanks. The extended block at the end adds,
 * by index, what that form cannot hold.
 */
#include <cctype>
#include <cstring>

#include "server/savegame.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/entity_text.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

bool HasBlank(const char* text) {
    for (; *text; ++text)
        if (std::isspace(static_cast<unsigned char>(*text))) return true;
    return false;
}

// An empty style or one with blanks would shift the tokens of every line after it.
const char* StyleLine(const char* style) {
    return style && style[0] && !HasBlank(style) ? style : "m";
}

bool SavedGlobalType(int type) {
    switch (type & ~DEF_SAVEGLOBAL) {
        case EV_STRING:
        case EV_FLOAT:
        case EV_ENTITY:
        case EV_INTEGER: return true;
        // Vectors and other types are left out even when flagged for saving.
        default: return false;
    }
}

void WriteGlobals(FILE* file) {
    std::fprintf(file, "{\n");
    const kcvm_t* vm = pr_current_vm;
    for (int i = 0; i < vm->numglobaldefs; ++i) {
        const progsdef_t& def = vm->globaldefs[i];
        if (!(def.type & DEF_SAVEGLOBAL) || !SavedGlobalType(def.type)) continue;
        ED_WritePair(file, PR_GetString(def.s_name), def.type, &vm->globals[def.ofs]);
    }
    std::fprintf(file, "}\n");
}

void WritePrecacheList(FILE* file, const char* list_name, const char* const* list, int size) {
    // The index is written with each name, so empty slots can be skipped without shifting the
    // later ones.
    for (int i = 1; i < size; ++i)
        if (list[i]) std::fprintf(file, "sv.%s %i \"%s\"\n", list_name, i, list[i]);
}

void WriteExtendedBlock(FILE* file) {
    std::fprintf(file, "/*\n// Korvathane extended savegame\n");
    WritePrecacheList(file, "model_precache", sv.model_precache, MAX_MODELS);
    WritePrecacheList(file, "sound_precache", sv.sound_precache, MAX_SOUNDS);
    WritePrecacheList(file, "particle_precache", sv.particle_precache, MAX_PARTICLE_EFFECTS);
    // A style with blanks went out as "m" above; here it keeps its text inside quotes.
    for (int i = 0; i < MAX_LIGHTSTYLES; ++i) {
        const char* style = sv.lightstyles[i];
        // A quote or line break inside the text would end the quoted item early, so such a style
        // stays "m".
        if (style && style[0] && HasBlank(style) && !std::strpbrk(style, "\"\n\r"))
            std::fprintf(file, "sv.lightstyles %i \"%s\"\n", i, style);
    }
    std::fprintf(file, "sv.serverflags %i\n", svs.serverflags);
    const float* parms = svs.clients[0].spawn_parms;
    // Element 16 goes out as `spawnparm 17`, matching the reader's count from 1.
    for (int i = 16; i < MAX_SPAWN_PARMS; ++i)
        if (parms[i] != 0) std::fprintf(file, "spawnparm %i \"%f\"\n", i + 1, parms[i]);
    std::fprintf(file, "*/\n");
}

}  // namespace

void SV_SaveGameComment(const char* levelname, int killed, int total, char (&comment)[SAVEGAME_COMMENT_LENGTH + 1]) {
    // Blanks go in first, so that the kills start at offset 22 however short the name is.
    std::memset(comment, ' ', SAVEGAME_COMMENT_LENGTH);
    comment[SAVEGAME_COMMENT_LENGTH] = 0;
    size_t name_length = std::strcspn(levelname, "\n\r");
    if (name_length > 22) name_length = 22;
    std::memcpy(comment, levelname, name_length);
    char kills[64];
    const int length = std::snprintf(kills, sizeof kills, "kills:%3i/%3i", killed, total);
    const int room = SAVEGAME_COMMENT_LENGTH - 22;
    // `kills: 12/ 50` takes 13 of the 17 characters left after the name; a text longer than 17 is
    // cut.
    std::memcpy(comment + 22, kills, static_cast<size_t>(length < room ? length : room));
    // The reader takes the comment as a single token, so no blank may remain, padding included.
    for (char* c = comment; *c; ++c)
        if (std::isspace(static_cast<unsigned char>(*c))) *c = '_';
}

bool SV_WriteSaveGame(FILE* file, const char* comment) {
    std::fprintf(file, "%i\n", SAVEGAME_VERSION);
    std::fprintf(file, "%s\n", comment);
    for (int i = 0; i < 16; ++i) std::fprintf(file, "%f\n", svs.clients[0].spawn_parms[i]);
    std::fprintf(file, "%d\n", current_skill);
    std::fprintf(file, "%s\n", sv.name);
    std::fprintf(file, "%f\n", sv.kcvm.time);
    for (int i = 0; i < MAX_LIGHTSTYLES; ++i) std::fprintf(file, "%s\n", StyleLine(sv.lightstyles[i]));
    WriteGlobals(file);
    // Free edicts are passed on too, because the reader numbers blocks by position and a gap would
    // renumber those after it.
    for (int i = 0; i < sv.kcvm.num_edicts; ++i) {
        ED_WriteToFile(file, EDICT_NUM(i));
        std::fflush(file);
    }
    WriteExtendedBlock(file);
    return std::ferror(file) == 0;
}
