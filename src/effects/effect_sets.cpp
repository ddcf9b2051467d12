/*
 * Loads the named effect sets and connects their types to models, precached effects and map
 * textures. PSys_Init allocates the pools, rebuilds the types through PSys_ParticleDescChanged and
 * then empties the runtime lists. A rebuild can change type indices, so the stored ones are looked
 * up again once the sets are loaded. PSys_BindSurfaceEffects attaches emitters to the surfaces of
 * the precached brush models by texture name. The tokeniser keeps its result in the global
 * com_token, which a nested load overwrites.
 */
#include "effects/effect_sets.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/cmd.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/tokens.h"
#include "effects/config_parser.h"
#include "effects/effect_commands.h"
#include "effects/effect_pools.h"
#include "effects/effect_textures.h"
#include "effects/effect_trails.h"
#include "effects/effect_types.h"
#include "effects/effectinfo_parser.h"
#include "effects/surface_emitters.h"
#include "models/model.h"
#include "models/model_table.h"
#include "scene/client_state.h"
#include "scene/entities.h"

cvar_t r_particledesc = {"r_particledesc", "classic", 0};
// The pool sizes are read by PSys_Init, and the pools are allocated once, so a later change has no
// effect on them.
cvar_t r_part_maxparticles = {"r_part_maxparticles", "65536", 0};
cvar_t r_part_maxdecals = {"r_part_maxdecals", "8192", 0};
cvar_t r_part_sparks = {"r_part_sparks", "1", 0};
cvar_t r_part_sparks_textured = {"r_part_sparks_textured", "1", 0};
cvar_t r_part_sparks_trifan = {"r_part_sparks_trifan", "1", 0};
cvar_t r_part_beams = {"r_part_beams", "1", 0};
cvar_t r_part_density = {"r_part_density", "1", 0};
cvar_t r_part_contentswitch = {"r_part_contentswitch", "1", 0};
cvar_t r_part_rain = {"r_part_rain", "1", 0};
cvar_t r_part_rain_quantity = {"r_part_rain_quantity", "1", 0};
cvar_t r_particle_tracelimit = {"r_particle_tracelimit", "16777216", 0};
cvar_t r_bruparticles = {"r_bruparticles", "1", CVAR_ARCHIVE};
cvar_t r_bouncysparks = {"r_bouncysparks", "1", 0};
cvar_t r_decal_noperpendicular = {"r_decal_noperpendicular", "1", 0};
cvar_t r_lightflicker = {"r_lightflicker", "1", 0};

namespace {

// Names that were already tried, including sets that were not found, so a missing file is searched
// for and reported once until the list is cleared.
std::vector<std::string> loadedsets;

// The whole file, or an empty result when it is missing.
bool ReadText(const char* path, std::string& out) {
    uint8_t* bytes = COM_LoadFileMalloc(path);
    if (!bytes) return false;
    // The length comes from com_filesize, which has to be read before another load changes it.
    out.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::max(com_filesize, 0)));
    std::free(bytes);
    return true;
}

bool IsEffectInfo(const char* name) {
    // Matches the exact name or the prefix with its underscore: effectinfo_rain passes,
    // effectinfo2 does not.
    return std::strcmp(name, "effectinfo") == 0 || std::strncmp(name, "effectinfo_", 11) == 0;
}

// "maps/yard.bsp" -> "yard".
std::string BaseName(const char* path) {
    std::string name = path;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // The directory is gone by now, so a dot in a folder name cannot cut the result short.
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    if (name.size() > 1020) name.resize(1020);
    return name;
}

// An entry without a name gets -1, the same value as no effect.
void ResolvePrecache() {
    for (effectprecacheentry_t& slot : cl.effectprecache)
        slot.index = slot.name && slot.name[0] ? PSys_FindType(slot.name) : -1;
}

void ApplyAllModelEffects() {
    for (int i = 0; i < mod_numknown; ++i) PSys_ApplyModelEffects(&mod_table[i]);
}

struct texturekey_t {
    std::string texture;
    int effect;
};

// The texpart_<texture> keys of the first block of an entity text, each with the effect its value names.
std::vector<texturekey_t> TextureKeys(const char* entitytext) {
    std::vector<texturekey_t> keys;
    const char* data = COM_ParseToken(entitytext);
    if (!data || com_token[0] != '{') return keys;
    for (;;) {
        data = COM_ParseToken(data);
        if (!data || com_token[0] == '}') return keys;
        // One leading underscore and the trailing spaces are dropped, so "_texpart_lava " and
        // "texpart_lava" both name the texture lava. The key is copied because reading the value
        // overwrites com_token.
        std::string key = com_token[0] == '_' ? com_token + 1 : com_token;
        while (!key.empty() && key.back() == ' ') key.pop_back();
        data = COM_ParseToken(data);
        // Text that ends early keeps the pairs gathered so far.
        if (!data) return keys;
        if (strncasecmp(key.c_str(), "texpart_", 8) != 0) continue;
        const std::string value = com_token;  // a lookup may load a set, which tokenises too
        keys.push_back({key.substr(8), PSys_FindType(value.c_str())});
    }
}

// Works in two passes: the effect of each texture is settled first, then the surfaces look theirs
// up by texture pointer. This way the name lookups run once per texture instead of once per
// surface.
void BindModel(model_t& model, const std::vector<texturekey_t>& keys) {
    std::unordered_map<const maptexture_t*, int> effects;
    for (int t = 0; t < model.texturecount; ++t) {
        const maptexture_t* tex = model.texturelist[t];
        if (!tex) continue;
        int effect = -1;
        // The last two textures are the placeholders every map carries.
        if (t + 2 < model.texturecount)
            for (const texturekey_t& key : keys)
                if (strcasecmp(tex->texname, key.texture.c_str()) == 0) effect = key.effect;
        // Reached when no key matched or the last matching key named an unknown effect. A texture
        // called lava then tries the type tex_lava.
        if (effect < 0) effect = PSys_FindType((std::string("tex_") + tex->texname).c_str());
        if (effect >= 0) effects[tex] = effect;
    }
    // Without effects the walk over the surfaces would add nothing.
    if (effects.empty()) return;
    for (int s = 0; s < model.modelsurfacecount; ++s) {
        surface_t& surface = model.surfacelist[model.modelfirstsurface + s];
        if (!surface.texinfo || !surface.texinfo->texture) continue;
        const auto found = effects.find(surface.texinfo->texture);
        if (found != effects.end()) PSys_AddSurfaceEmitter(&model, &surface, found->second);
    }
}

}  // namespace

void PSys_RegisterCvarsAndCommands() {
    for (cvar_t* var : {&r_particledesc, &r_part_maxparticles, &r_part_maxdecals, &r_part_sparks,
                        &r_part_sparks_textured, &r_part_sparks_trifan, &r_part_beams, &r_part_density,
                        &r_part_contentswitch, &r_part_rain, &r_part_rain_quantity, &r_particle_tracelimit,
                        &r_bruparticles, &r_bouncysparks, &r_decal_noperpendicular, &r_lightflicker})
        Cvar_RegisterVariable(var);
    Cmd_AddCommand("r_partredirect", R_PartRedirect_f);
    Cmd_AddCommand("r_partinfo", R_PartInfo_f);
    Cmd_AddCommand("r_beaminfo", R_BeamInfo_f);
}

// Returns 1 when the set was handled now and 0 when the name is empty, was tried before or has no
// file. An effectinfo name returns 1 even if its text file is missing.
int PSys_LoadSet(const char* name, int weak, int warn) {
    if (!name[0]) return 0;
    if (std::find(loadedsets.begin(), loadedsets.end(), name) != loadedsets.end()) return 0;
    // Recorded before parsing, so a set that leads back to itself while loading stops at the check
    // above.
    loadedsets.emplace_back(name);
    if (std::strcmp(name, "classic") == 0) return 1;
    std::string text;
    const std::string cfg = std::string("particles/") + name + ".cfg";
    // The particles folder is tried first and takes precedence over a file of the same name
    // outside it.
    if (ReadText(cfg.c_str(), text) || ReadText((std::string(name) + ".cfg").c_str(), text)) {
        PSys_ParseConfig(name, weak, text);
        return 1;
    }
    if (IsEffectInfo(name)) {
        const std::string txt = std::string(name) + ".txt";
        if (ReadText(txt.c_str(), text))
            PSys_ParseEffectInfo(name, text);
        else
            Con_Printf("%s.txt not found\n", name);
        return 1;
    }
    if (warn) Con_Printf("Warning: Couldn't find particle description %s\n", name);
    return 0;
}

void PSys_ParticleDescChanged(cvar_t* var) {
    // Types and loaded names are cleared together; if the names stayed, PSys_LoadSet would skip
    // the sets and leave their types undefined.
    PSys_UndefineAllTypes();
    loadedsets.clear();
    part_typeschanged = 1;
    const char* data = var->string;
    while ((data = COM_ParseToken(data))) {
        if (com_token[0]) {
            const std::string token = com_token;  // loading a set tokenises too
            PSys_LoadSet(token.c_str(), 0, 1);
        }
    }
    if (cls.state == CONNSTATE_CONNECTED && cl.worldmodel) {
        // For maps/yard.bsp this loads map_yard after the listed sets, and without a warning,
        // since a map need not have one.
        const std::string set = "map_" + BaseName(cl.worldmodel->name);
        PSys_LoadSet(set.c_str(), 0, 0);
    }
    // This has to follow the loading, because the indices refer to the types just defined.
    ResolvePrecache();
    ApplyAllModelEffects();
}

void PSys_Init() {
    const int particles = static_cast<int>(r_part_maxparticles.value);
    const int decals = static_cast<int>(r_part_maxdecals.value);
    const bool first = part_pools.particles.empty();
    PSys_AllocPools(particles, decals);
    if (first) PSys_ClearTrailStates();
    // Every start installs the callback: a map change may have taken it away.
    Cvar_SetCallback(&r_particledesc, PSys_ParticleDescChanged);
    PSys_ParticleDescChanged(&r_particledesc);
    // All records become free here, so the loop below must clear the list heads of every type;
    // they would otherwise point into the free lists.
    PSys_ResetFreeLists();
    // The particle clock starts at the map's time and only grows from there.
    part_time = static_cast<float>(cl.time);
    for (int i = 0; i < part_numtypes; ++i) {
        // The types exist only after the sets were loaded above, which is why their textures are
        // loaded at this point.
        parttype_t& t = PSys_Type(i);
        PSys_LoadTypeTexture(t);
        t.particles = nullptr;
        t.decals = nullptr;
        t.beams = nullptr;
        t.next_running = nullptr;
        t.runstate &= ~PTS_RUNNING;
    }
    part_runningtypes = nullptr;
    for (int i = 0; i < mod_numknown; ++i) PSys_FreeSurfaceEmitters(&mod_table[i]);
    part_typeschanged = 1;
    // The holders are cleared before the states, so that no slot is left pointing at a zeroed
    // state.
    CL_ClearTrailStates();
    PSys_ClearTrailStates();
}

void PSys_ClearSets() {
    PSys_ClearTypes();
    loadedsets.clear();
    // The stored indices would refer to types that are gone, so precache entries and models go
    // back to -1.
    for (effectprecacheentry_t& slot : cl.effectprecache) slot.index = -1;
    for (int i = 0; i < mod_numknown; ++i) {
        mod_table[i].emiteffectnum = -1;
        mod_table[i].traileffectnum = -1;
    }
}

void PSys_BindSurfaceEffects() {
    // Old emitters are released first; a second call would otherwise add another emitter to each
    // bound surface.
    for (int i = 0; i < mod_numknown; ++i) PSys_FreeSurfaceEmitters(&mod_table[i]);
    // Submodels share their map's entity text: each text is read once.
    std::vector<std::pair<const char*, std::vector<texturekey_t>>> texts;
    for (model_t* model : cl.modelprecache) {
        if (!model || model->loadstate != 0 || model->modeltype != MODEL_BRUSH) continue;
        // Texts are compared by pointer, not by content, which is enough for submodels that share
        // one text. A null text gets an empty key list, and its textures can still match by tex_
        // name.
        auto found =
            std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == model->entitytext; });
        if (found == texts.end()) {
            texts.emplace_back(model->entitytext,
                               model->entitytext ? TextureKeys(model->entitytext) : std::vector<texturekey_t>{});
            // The iterator is taken again because emplace_back may have moved the elements.
            found = texts.end() - 1;
        }
        BindModel(*model, found->second);
    }
}
