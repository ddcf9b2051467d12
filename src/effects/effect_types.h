// Scripted effect types: every effect (an explosion, a trail, a spark shower, a decal, a beam) is one named
// `parttype_t`, made by the configuration parser or the effect-information converter, found by name, and read by
// the runtime and the drawing. Types are referred to by their index and live at stable addresses: the table
// grows but never moves a record. Model associations and name redirections live here too.
#pragma once

#include <cstdint>
#include <vector>

#include "core/mathlib.h"

struct texmgrtexture_t;
struct model_t;
struct partparticle_t;
struct partdecal_t;
struct partbeamseg_t;

enum partrendertype_t : int32_t {
    PRT_NORMAL = 0,
    PRT_SPARK = 1,
    PRT_SPARKFAN = 2,
    PRT_TEXTUREDSPARK = 3,
    PRT_BEAM = 4,
    PRT_DECAL = 5,
    PRT_UDECAL = 6,
    PRT_INVISIBLE = 7,
};

enum partblendmode_t : int32_t {
    PBLEND_ALPHA = 0,
    PBLEND_COLOR = 1,
    PBLEND_ADD_ALPHA = 2,
    PBLEND_ADD_COLOR = 3,
    PBLEND_SUBTRACT = 4,
    PBLEND_INVMOD_ALPHA = 5,
    PBLEND_INVMOD_COLOR = 6,
    PBLEND_PREMUL = 7,
};

enum partspawnmode_t : int32_t {
    PSM_BOX = 0,
    PSM_CIRCLE = 1,
    PSM_BALL = 2,
    PSM_SPIRAL = 3,
    PSM_TRACER = 4,
    PSM_TELEBOX = 5,
    PSM_LAVASPLASH = 6,
    PSM_UNIFORMCIRCLE = 7,
    PSM_SYNCFIELD = 8,
    PSM_DISTBALL = 9,
};

enum partrampmode_t : int32_t { PRAMP_NONE = 0, PRAMP_DELTA = 1, PRAMP_NEAREST = 2, PRAMP_LERP = 3 };

enum : uint32_t {
    PTF_MOVES = 0x1,
    PTF_FRICTION = 0x2,
    PTF_CITRACER = 0x8,
    PTF_PERFRAME = 0x10,
    PTF_AVERAGEOUT = 0x20,
    PTF_NOSTATE = 0x40,
    PTF_NOSPREADFIRST = 0x80,
    PTF_NOSPREADLAST = 0x100,
    PTF_NOTUNDERWATER = 0x200,
    PTF_UNDERWATER = 0x400,
    PTF_NOSHADOWS = 0x800,
    PTF_WRANDSPREAD = 0x1000,
};

constexpr uint32_t PTS_RUNNING = 0x1;
constexpr int PART_NAME_LENGTH = 64;

struct partsound_t {
    char name[PART_NAME_LENGTH];
    float volume;
    float attenuation;
    float delay;
    float pitch;
    float weight;
};

struct partramp_t {
    float rgb[3];
    float alpha;
    float scale;
};

// How a type is drawn; types whose states are equal share batches.
struct partdrawstate_t {
    int32_t rendertype;
    int32_t blendmode;
    texmgrtexture_t* tex;
    int32_t nearest;
    float scalefactor;
    float scalecomplement;
    float stretch;
    float stretchbase;
    int32_t premultiply;
    bool operator==(const partdrawstate_t&) const = default;
};

struct parttype_t {
    char name[PART_NAME_LENGTH];
    char config[PART_NAME_LENGTH];
    char texture[PART_NAME_LENGTH];
    std::vector<partsound_t> sounds;

    vec3_t rgb;
    float alpha;
    vec3_t rgbdelta;
    float alphadelta;
    vec3_t rgbrand;
    float alpharand;
    int32_t colorindex;
    int32_t colorrand;
    float rgbdeltatime;
    vec3_t rgbrandsync;

    float scale, scalerand, die, dierand;

    float veladd, veladdrand, orgadd, orgaddrand, spawnvel, spawnvelvert;
    vec3_t orgbias, velbias, orgwrand, velwrand;
    float flurry;
    uint32_t clipdecalflags[2];

    float s1, t1, s2, t2, atlasstep;
    int32_t atlasframes;

    partdrawstate_t* drawstate;
    partdrawstate_t ownstate;

    float spawntime, spawnchance;
    float rotationstart, rotationstartrand, rotationspeed, rotationspeedrand;
    float scaledelta, countextra, count, countrand, step, countcarry;
    float rainfrequency;

    int32_t assoc, cliptype, inwater;
    float clipcount;
    int32_t emit;
    float emitinterval, emitintervalrand, emitstart;

    float spawnorg, spawnorgvert, spawnparam1, spawnparam2;
    int32_t spawnmode;

    float gravity;
    vec3_t friction;
    float clipbounce, stains;

    vec3_t lightrgb;
    float lightradius, lightradiusrand, lighttime;
    vec3_t lightrgbfade;
    float lightradiusfade;
    float lightcorona[2];
    vec3_t lightscales;
    int32_t lightcubemap;

    int32_t rampmode;
    std::vector<partramp_t> ramp;

    int32_t loaded;  // 0 only named, 1 weak load, 2 normal load

    partparticle_t* particles;
    partdecal_t* decals;
    partbeamseg_t* beams;
    parttype_t* next_running;

    uint32_t flags;
    uint32_t contentsmask;
    uint32_t runstate;
    int32_t selfindex;  // the record's own index, which a copy or a reset keeps
};

extern int32_t part_numtypes;
extern int32_t part_typeschanged;
extern int32_t part_defaulteffect;
extern parttype_t* part_runningtypes;

// The type of that index; the index must lie in 0..part_numtypes-1.
parttype_t& PSys_Type(int index);
// The index of a type record.
int PSys_TypeIndex(const parttype_t& type);
// True when `index` names a defined type.
bool PSys_IsDefined(int index);

// The type of that full name, created (named only) when absent. A dotted `name` carries its own config.
parttype_t& PSys_GetType(const char* config, const char* name);
// The index of a defined effect, or -1; redirections, legacy names, colour variants and sets loaded on demand.
int PSys_FindType(const char* name);
void PSys_CopyType(parttype_t& dst, const parttype_t& src, const char* colours);
// Frees the type's live particles and decals, ends its beams and gives it the defaults; keeps name and config.
void PSys_ResetType(parttype_t& type);
// Derived flags, texture, downgrades by cvars and ramp checks, at the end of every definition.
void PSys_FinishType(parttype_t& type);
// Frees every type with its live records (a map's end): the table is empty and every index held is stale.
void PSys_ClearTypes();
// Marks every type undefined (a reload of the sets); records and indices stay.
void PSys_UndefineAllTypes();

// Follows `assoc` from `from` and tells whether it reaches `target`, stopping after part_numtypes links.
bool PSys_AssocReaches(int from, int target);

// A tokenised "r_effect" or "r_trail" line.
void PSys_AssocModelEffect();
// Sets the model's emit and trail effect numbers from the associations.
void PSys_ApplyModelEffects(model_t* model);
// `r_partredirect`, also a line of configuration texts.
void R_PartRedirect_f();
