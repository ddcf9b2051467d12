/*
 * Keeps the names and patterns a server program hands over for the level, in storage that does not
 * depend on the program's strings. Sound and model names are copied to the hunk only when they are
 * not listed yet, then added to the server's lists. Light style patterns are stored in static
 * strings that sv.lightstyles points into, and a change during play is also sent to the clients.
 */
#include "builtins/precache_builtins.h"

#include <array>
#include <cstring>
#include <string>

#include "builtins/args.h"
#include "core/console.h"
#include "core/hunk.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "server/precache.h"
#include "server/server.h"
#include "vm/interpreter.h"

namespace {

// The patterns the server's light styles point at. The level record is cleared whole at every map, so the
// copies live here and an entry set again replaces its text.
std::array<std::string, MAX_LIGHTSTYLES> style_patterns;

// Rejects the empty string too, as its terminator is below a space. The cast keeps bytes from 128
// up from comparing as negative and being refused.
const char* NameArgument() {
    const char* name = PF_String(0);
    if (static_cast<unsigned char>(name[0]) <= ' ') PR_RaiseError("Bad string");
    return name;
}

}  // namespace

int PF_FindPrecache(const char* const* list, int size, const char* name) {
    for (int i = 0; i < size && list[i]; ++i)
        if (std::strcmp(list[i], name) == 0) return i;
    return -1;
}

const char* PF_LevelCopy(const char* name) {
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(Hunk_Alloc(static_cast<int>(length + 1), "precache"));
    std::memcpy(copy, name, length + 1);
    return copy;
}

void PF_precache_sound() {
    const char* name = NameArgument();
    PF_ReturnStringIndex(PF_Int(0));
    // A listed name is passed on as it is, so precaching it again takes no hunk memory.
    const bool listed = PF_FindPrecache(sv.sound_precache, MAX_SOUNDS, name) >= 0;
    if (SV_AddSoundPrecache(listed ? name : PF_LevelCopy(name)) == 0) PR_RaiseError("PF_precache_sound: overflow");
}

void PF_precache_model() {
    const char* name = NameArgument();
    PF_ReturnStringIndex(PF_Int(0));
    if (PF_FindPrecache(sv.model_precache, MAX_MODELS, name) >= 0) {
        if (sv.server_phase == SERVER_ACTIVE && pr_checkextension.value == 0)
            Con_Warning("PF_precache_model(\"%s\"): Precache should only be done in spawn functions\n", name);
        return;
    }
    // The list fills from the front, so a used last entry means it is full. This is tested before
    // the copy is made.
    if (sv.model_precache[MAX_MODELS - 1]) PR_RaiseError("PF_precache_model: overflow");
    if (sv.server_phase == SERVER_ACTIVE)
        Con_Warning("PF_precache_model(\"%s\"): Precache should only be done in spawn functions\n", name);
    SV_AddModelPrecache(PF_LevelCopy(name));
}

void PF_lightstyle() {
    const int style = PF_FloatToInt(0);
    if (style < 0 || style >= MAX_LIGHTSTYLES) {
        Con_DWarning("PF_lightstyle: invalid style %d\n", style);
        return;
    }
    const char* pattern = PF_String(1);
    // The text is assigned before its pointer is taken, because assigning can move the string's
    // storage.
    style_patterns[style] = pattern;
    sv.lightstyles[style] = style_patterns[style].c_str();
    // Before the level is active the pattern is only stored.
    if (sv.server_phase != SERVER_ACTIVE) return;
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        if (!client->active && !client->spawned) continue;
        MSG_WriteByte(&client->reliable, svc_lightstyle);
        MSG_WriteByte(&client->reliable, style);
        MSG_WriteString(&client->reliable, sv.lightstyles[style]);
    }
}
