/*
 * Keeps the table of effect types, looked up by config and name without regard to case, together
 * with the model associations and name redirections. A definition obtains its record from
 * PSys_GetType, fills it and ends with PSys_FinishType, which derives flags, texture and draw
 * state. Lookups by name go through FindDefined, which follows redirections, makes colour variants
 * and loads sets on demand. Changes to definitions, associations or redirections raise
 * part_typeschanged, which tells the frame update to look up the indices and shared draw states it
 * has cached again.
 */
#include "effects/effect_types.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <numbers>
#include <string>

#include "core/cmd.h"
#include "core/console.h"
#include "effects/effect_pools.h"
#include "effects/effect_sets.h"
#include "effects/effect_textures.h"
#include "models/model.h"
#include "models/model_table.h"

// Equals the size of `types`; the two must change together because the lookups index up to this
// count.
int32_t part_numtypes;
int32_t part_typeschanged;
int32_t part_defaulteffect = -1;
// Head of a singly linked list through next_running. A type is in it exactly while PTS_RUNNING is
// set in its runstate, which guards against linking it twice.
parttype_t* part_runningtypes;

namespace {

// A deque keeps every record where it is while the table grows, so pointers into it stay valid.
std::deque<parttype_t> types;

// The effect is kept by name and looked up when applied, so an association may be made before its
// effect is defined. `iseffect` separates r_effect lines from r_trail lines.
struct partassoc_t {
    std::string model;
    std::string effect;
    int32_t modelflags;
    bool iseffect;
};
std::deque<partassoc_t> assocs;  // newest first

struct partredirect_t {
    std::string from, to;
};
std::deque<partredirect_t> redirects;  // newest first

constexpr int MAX_REDIRECTIONS = 5;
constexpr size_t VARIANT_PREFIX = 14;  // "te_explosion2_"

// The comparison is exact, unlike the lookup that follows it. Names not in the table come back as
// the same pointer.
const char* LegacyName(const char* name) {
    static const struct {
        const char* written;
        const char* lookup;
    } table[] = {{"t_rocket", "TR_ROCKET"},
                 {"t_grenade", "TR_GRENADE"},
                 {"t_gib", "TR_BLOOD"},
                 {"te_plasma", "TE_ZUV_PLASMAHIT"},
                 {"te_smoke", "TE_ZUV_SMOKE"}};
    for (const auto& row : table)
        if (std::strcmp(name, row.written) == 0) return row.lookup;
    return name;
}

void CopyName(char (&out)[PART_NAME_LENGTH], std::string_view text) {
    const size_t n = std::min(text.size(), sizeof out - 1);
    text.copy(out, n);
    out[n] = 0;
}

// A config prefix written before a dot less than 63 characters in; both parts cut to 63 characters.
struct splitname_t {
    char config[PART_NAME_LENGTH];
    char name[PART_NAME_LENGTH];
};

// "cfg.t_rocket" becomes config "cfg" and name "TR_ROCKET", whatever `config` says. A name
// starting with a dot has an empty config. When the first dot comes too late, the whole name is
// taken as undotted and cut.
splitname_t SplitName(const char* config, const char* name) {
    splitname_t out;
    const char* dot = std::strchr(name, '.');
    if (dot && dot - name < PART_NAME_LENGTH - 1) {
        CopyName(out.config, std::string_view(name, static_cast<size_t>(dot - name)));
        CopyName(out.name, LegacyName(dot + 1));
    } else {
        CopyName(out.config, config);
        CopyName(out.name, LegacyName(name));
    }
    return out;
}

// Also finds records that are merely named, so callers who need a usable effect must check
// `loaded`.
int FindRecord(const char* config, const char* name) {
    for (int i = 0; i < part_numtypes; ++i) {
        if (strcasecmp(types[i].name, name) == 0 && strcasecmp(types[i].config, config) == 0) return i;
    }
    return -1;
}

// Assigning a fresh record drops the particle, decal and running-list pointers, so the live
// records must be freed and the type unlinked beforehand. The beams pointer survives because its
// segments are still linked and wait for the beam update to collect them.
void SetDefaults(parttype_t& t) {
    char name[PART_NAME_LENGTH], config[PART_NAME_LENGTH];
    std::memcpy(name, t.name, sizeof name);
    std::memcpy(config, t.config, sizeof config);
    partbeamseg_t* beams = t.beams;
    const int32_t selfindex = t.selfindex;
    t = parttype_t{};
    std::memcpy(t.name, name, sizeof name);
    std::memcpy(t.config, config, sizeof config);
    t.beams = beams;
    t.selfindex = selfindex;
    t.rainfrequency = 1;
    // 0 is a valid type index, so "no type" has to be -1.
    t.assoc = t.cliptype = t.inwater = t.emit = -1;
    t.contentsmask = 30;
    t.alpha = 1;
    t.alphadelta = 1;
    t.clipbounce = 0.8f;
    t.clipcount = 1;
    t.colorindex = -1;
    t.rotationstart = -std::numbers::pi_v<float>;
    t.rotationstartrand = 2 * std::numbers::pi_v<float>;
    t.spawnchance = 1;
    t.lightrgb = {{1, 1, 1}};
    t.lightcorona[0] = 0.25f;
    t.lightcorona[1] = 0.5f;
    t.lightscales = {{0, 1, 1}};
    t.ownstate.stretch = 0.05f;
    t.atlasframes = 1;
    t.s2 = t.t2 = 1;
    // Points into the record itself, so it has to be set again after each assignment of a whole
    // type.
    t.drawstate = &t.ownstate;
}

void UnlinkRunning(parttype_t& t) {
    if (!(t.runstate & PTS_RUNNING)) return;
    // Walking the links rather than the records lets the head and a middle entry be removed the
    // same way.
    for (parttype_t** link = &part_runningtypes; *link; link = &(*link)->next_running) {
        if (*link == &t) {
            *link = t.next_running;
            break;
        }
    }
    t.next_running = nullptr;
    t.runstate &= ~PTS_RUNNING;
}

void FreeLiveRecords(parttype_t& t) {
    // Segments are marked here and not returned to the pool. The flag is added to the others, so a
    // segment held by a trail state keeps BEAMSEG_CONTINUES.
    for (partbeamseg_t* seg = t.beams; seg; seg = seg->next) {
        seg->flags |= BEAMSEG_DEAD;
        seg->particle = nullptr;  // the particle goes back to the pool below
    }
    while (partparticle_t* p = t.particles) {
        t.particles = p->next;
        p->next = part_pools.freeparticles;
        part_pools.freeparticles = p;
    }
    while (partdecal_t* d = t.decals) {
        t.decals = d->next;
        d->next = part_pools.freedecals;
        part_pools.freedecals = d;
    }
}

int FindDefined(const char* name, bool variants);

// "te_explosion2_<index>_<rand>": a copy of te_explosion2 of the same config with its own palette colours.
int FindColourVariant(const splitname_t& split) {
    // The dotted name searches the variant's own config; passing false keeps this lookup from
    // trying to make variants itself.
    char base[2 * PART_NAME_LENGTH];
    std::snprintf(base, sizeof base, "%s.te_explosion2", split.config);
    const int from = FindDefined(base, false);
    if (from < 0) return -1;
    parttype_t& variant = PSys_GetType(split.config, split.name);
    // For "te_explosion2_35_8" the text after the prefix is "35_8". The copy also takes over
    // `loaded`, so the next lookup finds the variant as an ordinary type.
    PSys_CopyType(variant, types[from], split.name + VARIANT_PREFIX);
    return PSys_TypeIndex(variant);
}

int FindDefined(const char* name, bool variants) {
    std::string current = name;
    for (int followed = 0;;) {
        bool moved = false;
        for (const partredirect_t& r : redirects) {
            if (strcasecmp(r.from.c_str(), current.c_str()) != 0) continue;
            // Each hop searches the list again from its newest entry. A sixth hop fails the
            // lookup, which is what ends a circle such as a to b to a.
            if (++followed > MAX_REDIRECTIONS) return -1;
            current = r.to;
            moved = true;
            break;
        }
        if (!moved) break;
    }
    const splitname_t split = SplitName("", current.c_str());
    // Without a config the defined type with the lowest index wins, whichever config it came from.
    if (split.config[0] == 0) {
        for (int i = 0; i < part_numtypes; ++i)
            if (types[i].loaded && strcasecmp(types[i].name, split.name) == 0) return i;
    } else {
        const int i = FindRecord(split.config, split.name);
        if (i >= 0 && types[i].loaded) return i;
    }
    if (variants && strncasecmp(split.name, "te_explosion2_", VARIANT_PREFIX) == 0) {
        const int i = FindColourVariant(split);
        if (i >= 0) return i;
    }
    // A loaded set is searched by starting again from the original name. If the effect is still
    // absent, the recursion ends when PSys_LoadSet returns false.
    if (split.config[0] && PSys_LoadSet(split.config, 1, 1)) return FindDefined(name, variants);
    return -1;
}

void ApplyRampCheck(parttype_t& t) {
    // A mode without entries is switched off. Entries without a mode just get the message here;
    // PSys_FinishType removes them afterwards.
    if (t.rampmode != PRAMP_NONE && t.ramp.empty()) {
        t.rampmode = PRAMP_NONE;
        Con_Printf("%s.%s: Particle has a ramp mode but no ramp\n", t.config, t.name);
    } else if (t.rampmode == PRAMP_NONE && !t.ramp.empty()) {
        Con_Printf("%s.%s: Particle has a ramp but no ramp mode\n", t.config, t.name);
    }
}

void ApplyDowngrades(parttype_t& t) {
    partdrawstate_t& s = t.ownstate;
    // Taken before the downgrades, so that a negative r_part_sparks hides types defined as plain
    // sparks but not those that became sparks here. At -1, a textured spark downgraded to a spark
    // stays visible.
    const bool wasspark = s.rendertype == PRT_SPARK;
    if (s.rendertype == PRT_TEXTUREDSPARK && s.stretch == 0) s.stretch = 0.05f;
    if (s.rendertype == PRT_TEXTUREDSPARK && r_part_sparks_textured.value == 0) s.rendertype = PRT_SPARK;
    if (s.rendertype == PRT_SPARKFAN && r_part_sparks_trifan.value == 0) s.rendertype = PRT_SPARK;
    if (s.rendertype == PRT_SPARK && (r_part_sparks.value == 0 || (wasspark && r_part_sparks.value < 0)))
        s.rendertype = PRT_INVISIBLE;
    if (s.rendertype == PRT_BEAM && r_part_beams.value <= 0) s.rendertype = PRT_INVISIBLE;
}

bool NonZero(const vec3_t& v) {
    return DotProduct(v, v) != 0;
}

}  // namespace

parttype_t& PSys_Type(int index) {
    return types[static_cast<size_t>(index)];
}

int PSys_TypeIndex(const parttype_t& type) {
    return type.selfindex;
}

bool PSys_IsDefined(int index) {
    return index >= 0 && index < part_numtypes && types[index].loaded != 0;
}

// Returns a matching record even if it is not defined. A new one is zeroed apart from its names
// and links, does not get the SetDefaults values, and has `loaded` 0 until a definition fills it.
parttype_t& PSys_GetType(const char* config, const char* name) {
    const splitname_t split = SplitName(config, name);
    const int found = FindRecord(split.config, split.name);
    if (found >= 0) return types[found];
    parttype_t& t = types.emplace_back();
    std::memcpy(t.name, split.name, sizeof t.name);
    std::memcpy(t.config, split.config, sizeof t.config);
    t.assoc = t.cliptype = t.inwater = t.emit = -1;
    t.drawstate = &t.ownstate;
    t.selfindex = part_numtypes;
    ++part_numtypes;
    part_typeschanged = 1;
    return t;
}

int PSys_FindType(const char* name) {
    return FindDefined(name, true);
}

void PSys_CopyType(parttype_t& dst, const parttype_t& src, const char* colours) {
    // Resetting the destination would wipe the source if both were the same record.
    if (&dst == &src) return;
    PSys_ResetType(dst);
    char name[PART_NAME_LENGTH], config[PART_NAME_LENGTH];
    std::memcpy(name, dst.name, sizeof name);
    std::memcpy(config, dst.config, sizeof config);
    partbeamseg_t* beams = dst.beams;
    const int32_t selfindex = dst.selfindex;
    // The assignment also copies the source's live lists, running link and draw state pointer.
    // They are replaced below, since otherwise two types would own the same particles and the copy
    // would draw with the source's state.
    dst = src;
    std::memcpy(dst.name, name, sizeof name);
    std::memcpy(dst.config, config, sizeof config);
    dst.beams = beams;
    dst.selfindex = selfindex;
    dst.particles = nullptr;
    dst.decals = nullptr;
    dst.next_running = nullptr;
    dst.runstate &= ~PTS_RUNNING;
    dst.drawstate = &dst.ownstate;
    char* rest = nullptr;
    // "35_8" gives colorindex 35 and colorrand 8; "35" alone leaves colorrand at 0.
    dst.colorindex = static_cast<int32_t>(std::strtol(colours, &rest, 10));
    dst.colorrand = rest && *rest == '_' ? static_cast<int32_t>(std::strtol(rest + 1, nullptr, 10)) : 0;
    part_typeschanged = 1;
}

void PSys_ResetType(parttype_t& type) {
    // The order matters: SetDefaults clears the list pointers and PTS_RUNNING, after which the
    // particles could not be returned nor the type unlinked.
    FreeLiveRecords(type);
    UnlinkRunning(type);
    SetDefaults(type);
    part_typeschanged = 1;
}

void PSys_FinishType(parttype_t& t) {
    partdrawstate_t& s = t.ownstate;
    if (t.gravity != 0 || t.veladd != 0 || t.spawnvel != 0 || t.spawnvelvert != 0 || NonZero(t.velwrand) ||
        NonZero(t.velbias) || t.flurry != 0)
        t.flags |= PTF_MOVES;
    if (NonZero(t.velbias) || NonZero(t.velwrand) || NonZero(t.orgwrand)) t.flags |= PTF_WRANDSPREAD;
    if (NonZero(t.friction)) t.flags |= PTF_FRICTION;
    PSys_LoadTypeTexture(t);
    // Without a time of its own the light lasts until its radius has faded away: radius 300 fading
    // by 100 gives 3.
    if (t.lightradiusfade != 0 && t.lighttime == 0) t.lighttime = t.lightradius / t.lightradiusfade;
    // A factor above 1 moves into the scale: factor 2 with scale 4 becomes factor 1 with scale 8.
    // Because the factor is then 1, finishing the type again does not multiply twice.
    if (s.scalefactor > 1 && s.scalecomplement == 0) {
        t.scale *= s.scalefactor;
        t.scalerand *= s.scalefactor;
        s.scalefactor = 1;
    }
    s.scalecomplement = 1 - s.scalefactor;
    // Runs after the texture is loaded, so the texture is chosen for the render type as defined,
    // not the downgraded one.
    ApplyDowngrades(t);
    ApplyRampCheck(t);
    // Must follow the check, which reports unused entries. From here on a type has ramp entries
    // exactly when it has a ramp mode.
    if (t.rampmode == PRAMP_NONE) t.ramp.clear();
    part_typeschanged = 1;
}

// Records are returned to the pools before the table goes. The running list needs no unlinking one
// by one, as its types all vanish together. Associations and redirections stay.
void PSys_ClearTypes() {
    for (parttype_t& t : types) FreeLiveRecords(t);
    types.clear();
    part_numtypes = 0;
    part_runningtypes = nullptr;
    part_defaulteffect = -1;
    part_typeschanged = 1;
}

// Particles already alive are not freed and their types stay in the running list, so the update
// must cope with a ramp emptied under them.
void PSys_UndefineAllTypes() {
    for (parttype_t& t : types) {
        t.texture[0] = 0;
        t.scale = 0;
        t.loaded = 0;
        t.ramp.clear();
        t.rampmode = PRAMP_NONE;
    }
}

bool PSys_AssocReaches(int from, int target) {
    // Counting the links ends the walk on a circle that does not contain `target`. When `from` is
    // the target itself, the answer is true at once.
    for (int i = from, links = 0; i >= 0 && i < part_numtypes && links <= part_numtypes; i = types[i].assoc, ++links)
        if (i == target) return true;
    return false;
}

void PSys_AssocModelEffect() {
    const char* command = Cmd_Arg(0);
    const char* model = Cmd_Arg(1);
    const char* effect = Cmd_Arg(2);
    const bool iseffect = std::strcmp(command, "r_effect") == 0;
    int32_t modelflags = 0;
    for (int i = 3; iseffect && i < Cmd_Argc(); ++i) {
        const char* flag = Cmd_Arg(i);
        if (!std::strcmp(flag, "replace") || !std::strcmp(flag, "1"))
            modelflags |= MODEL_EFFECTREPLACE;
        else if (!std::strcmp(flag, "forwards") || !std::strcmp(flag, "forward"))
            modelflags |= MODEL_EFFECTFORWARDS;
        else if (std::strcmp(flag, "0") != 0)
            Con_DPrintf("%s %s: unknown flag %s\n", command, model, flag);
    }
    // Matches anywhere in the model name, so "turr" refuses any name that contains it.
    for (const char* refused : {"player", "eyes", "flag", "vd_stan", ".bsp", "turr"}) {
        if (std::strstr(model, refused)) {
            Con_Printf("Sorry: Not allowed to attach effects to model \"%s\"\n", model);
            return;
        }
    }
    if (std::strlen(model) >= PART_NAME_LENGTH || std::strlen(effect) >= PART_NAME_LENGTH) return;
    part_typeschanged = 1;
    // Replacing the entry of the same kind leaves a model with at most one r_effect and one
    // r_trail association. Model names must match exactly, case included.
    for (partassoc_t& a : assocs) {
        if (a.model == model && a.iseffect == iseffect) {
            a.effect = effect;
            a.modelflags = modelflags;
            return;
        }
    }
    assocs.push_front({model, effect, modelflags, iseffect});
}

void PSys_ApplyModelEffects(model_t* model) {
    // Starting from -1 clears numbers from an earlier pass when an association no longer resolves
    // or does not exist.
    model->emiteffectnum = -1;
    model->traileffectnum = -1;
    for (const partassoc_t& a : assocs) {
        if (a.model != model->name) continue;
        const int index = PSys_FindType(a.effect.c_str());
        if (!a.iseffect) {
            model->traileffectnum = index;
            continue;
        }
        model->emiteffectnum = index;
        // Both flags are cleared first, so an r_effect line repeated without "replace" takes that
        // flag away again.
        model->modelflags &= ~(MODEL_EFFECTREPLACE | MODEL_EFFECTFORWARDS);
        model->modelflags |= a.modelflags;
    }
}

void R_PartRedirect_f() {
    if (Cmd_Argc() == 1) {
        for (const partredirect_t& r : redirects) Con_Printf("%s -> %s\n", r.from.c_str(), r.to.c_str());
        return;
    }
    const std::string from = Cmd_Arg(1);
    const bool hasto = Cmd_Argc() > 2;
    const std::string to = hasto ? Cmd_Arg(2) : "";
    // With one argument this reports the current target and changes nothing. With two, the old
    // entry is erased first, so there is one entry per name; an empty target or the name itself
    // just removes the redirection.
    for (auto it = redirects.begin(); it != redirects.end(); ++it) {
        if (strcasecmp(it->from.c_str(), from.c_str()) != 0) continue;
        if (!hasto) {
            Con_Printf("particle %s is currently remapped to %s\n", it->from.c_str(), it->to.c_str());
            return;
        }
        redirects.erase(it);
        break;
    }
    if (hasto && !to.empty() && strcasecmp(to.c_str(), from.c_str()) != 0) redirects.push_front({from, to});
    part_typeschanged = 1;
}
