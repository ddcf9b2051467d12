/*
 * Passes effect names to a callback: first a fixed list, then the names that effectinfo.txt
 * defines on lines whose first word is "effect". Without that file the callback is not called at
 * all, not even for the fixed list.
 */
#include "core/effect_names.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/filesystem.h"
#include "core/tokens.h"

namespace {

constexpr const char* classic_effect_names[] = {
    "TE_GUNSHOT",       "TE_GUNSHOTQUAD",
    "TE_SPIKE",         "TE_SPIKEQUAD",
    "TE_SUPERSPIKE",    "TE_SUPERSPIKEQUAD",
    "TE_WIZSPIKE",      "TE_KNIGHTSPIKE",
    "TE_EXPLOSION",     "TE_EXPLOSIONQUAD",
    "TE_TAREXPLOSION",  "TE_TELEPORT",
    "TE_LAVASPLASH",    "TE_SMALLFLASH",
    "TE_FLAMEJET",      "EF_FLAME",
    "TE_BLOOD",         "TE_SPARK",
    "TE_PLASMABURN",    "TE_ZUV_G3",
    "TE_ZUV_SMOKE",     "TE_ZUV_BIGEXPLOSION",
    "TE_ZUV_PLASMAHIT", "EF_STARDUST",
    "TR_ROCKET",        "TR_GRENADE",
    "TR_BLOOD",         "TR_WIZSPIKE",
    "TR_SLIGHTBLOOD",   "TR_KNIGHTSPIKE",
    "TR_VORESPIKE",     "TR_ODESTRASMOKE",
    "TR_PELMORPLASMA",  "TR_GLOWTRAIL",
    "SVC_PARTICLE",
};
// Catches a missing comma, which would silently join two neighbouring names into one literal.
static_assert(std::size(classic_effect_names) == 35);

}  // namespace

void COM_EnumerateEffectNames(void (*callback)(const char* name)) {
    char* text = reinterpret_cast<char*>(COM_LoadFileMalloc("effectinfo.txt"));
    if (!text) return;
    for (const char* name : classic_effect_names) callback(name);

    const char* line = text;
    while (line && *line) {
        const char* after = COM_ParseToken(line);
        if (after && std::strcmp(com_token, "effect") == 0) {
            after = COM_ParseToken(after);
            // The name sits in the shared token buffer, which the next parse reuses, so a callback
            // that keeps it must copy it.
            if (after) callback(com_token);
        }
        // The rest of the line is skipped, so a word "effect" later on a line names nothing.
        const char* end = after ? std::strchr(after, '\n') : nullptr;
        // A last line without a line feed ends the loop; after a final line feed, the empty rest
        // does.
        line = end ? end + 1 : nullptr;
    }
    std::free(text);
}
