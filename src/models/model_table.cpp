#include "models/model_table.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "core/cmd.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "models/alias_mesh.h"
#include "models/alias_model.h"
#include "models/bsp_loader.h"
#include "models/hooks.h"
#include "models/sprite_model.h"

model_t mod_table[MAX_MOD_KNOWN];
int mod_numknown = 0;
model_t* currentmodel = nullptr;
char currentbasename[32];
int mod_changecount = 0;

maptexture_t* r_notexture_mip = nullptr;
maptexture_t* r_notexture_mip2 = nullptr;

cvar_t gl_subdivide_size = {"gl_subdivide_size", "128", CVAR_ARCHIVE};
cvar_t external_vis = {"external_vis", "1", CVAR_ARCHIVE};
cvar_t external_ents = {"external_ents", "1", CVAR_ARCHIVE};
cvar_t r_novis = {"r_novis", "0", CVAR_ARCHIVE};
cvar_t r_nolerp_list = {"r_nolerp_list",
                        "progs/flame.mdl,progs/flame2.mdl,progs/braztall.mdl,progs/brazshrt.mdl,progs/longtrch.mdl,"
                        "progs/flame_pyre.mdl,progs/v_saw.mdl,progs/v_xfist.mdl,progs/o2stuff/newfire.mdl",
                        CVAR_NONE};

namespace {

maptexture_t* MakePlaceholder(const char* name, const char* blockname) {
    auto* texture = static_cast<maptexture_t*>(Hunk_Alloc(sizeof(maptexture_t), blockname));
    COM_Format(texture->texname, sizeof texture->texname, "%s", name);
    texture->width = 32;
    texture->height = 32;
    return texture;
}

// Names to their first record, so that a lookup costs the same among 2000 models as among 20. The keys view the
// names stored in the table, which never change while the record is in use.
std::unordered_map<std::string_view, int>& NameIndex() {
    static std::unordered_map<std::string_view, int> index;
    return index;
}

bool HasMagic(const uint8_t* data, int size, const char* magic) {
    return size >= 4 && std::memcmp(data, magic, 4) == 0;
}

// A load that unwinds leaves the record unloaded, so that the next use tries again rather than trusting half a
// model.
struct LoadInProgress {
    model_t* model;
    bool done = false;
    ~LoadInProgress() {
        if (!done) model->loadstate = 1;
    }
};

void DispatchOnMagic(model_t* model, const uint8_t* data, int size) {
    if (HasMagic(data, size, "UXPO"))
        Mod_LoadAliasModel(model, data, size);
    else if (HasMagic(data, size, "UXSP"))
        Mod_LoadSpriteModel(model, data, size);
    else
        Mod_LoadBrushModel(model, data, size);
}

}  // namespace

void Mod_Init() {
    Cvar_RegisterVariable(&gl_subdivide_size);
    Cvar_RegisterVariable(&external_vis);
    Cvar_RegisterVariable(&external_ents);
    Cmd_AddCommand("mcache", Mod_PrintCachedModels_f);
    r_notexture_mip = MakePlaceholder("notexture", "r_notexture_mip");
    r_notexture_mip2 = MakePlaceholder("notexture2", "r_notexture_mip2");
}

model_t* Mod_FindName(const char* name) {
    if (!name || !name[0]) Sys_Error("Mod_FindName: NULL name");
    // A name longer than a record holds is stored cut, and so is never found again by its full text.
    const auto found = NameIndex().find(name);
    if (found != NameIndex().end()) return &mod_table[found->second];
    if (mod_numknown == MAX_MOD_KNOWN) Sys_Error("mod_numknown == MAX_MOD_KNOWN");
    model_t* model = &mod_table[mod_numknown];
    COM_Format(model->name, sizeof model->name, "%s", name);
    NameIndex().emplace(model->name, mod_numknown);
    model->loadstate = 1;
    ++mod_changecount;
    ++mod_numknown;
    return model;
}

model_t* Mod_LoadModel(model_t* model, bool crash) {
    if (model->loadstate == 0) {
        if (model->modeltype != MODEL_ALIAS) return model;
        if (Cache_Check(&model->cachelink)) return model;
    }
    ++mod_changecount;
    unsigned int pathid = 0;
    // The bytes stay on the heap while the loader runs: a print inside it may draw a frame, which can reuse
    // the hunk's temporary block.
    uint8_t* data = COM_LoadFileMalloc(model->name, &pathid);
    if (!data) {
        if (crash) Host_Error("Mod_LoadModel: %s not found", model->name);
        return nullptr;
    }
    const int size = com_filesize;
    struct Freer {
        uint8_t* data;
        ~Freer() { std::free(data); }
    } freer{data};
    model->pathid = pathid;
    COM_FileBaseName(model->name, currentbasename, sizeof currentbasename);
    model->loadstate = 0;
    currentmodel = model;
    LoadInProgress guard{model};
    DispatchOnMagic(model, data, size);
    guard.done = true;
    // Alias models got theirs with their render flags.
    if (model->modeltype != MODEL_ALIAS) Mod_ApplyEffects(model);
    return model;
}

void* Mod_Extradata(model_t* model) {
    if (void* data = Cache_Check(&model->cachelink)) return data;
    Mod_LoadModel(model, true);
    if (!model->cachelink.data) Sys_Error("Mod_Extradata: caching failed");
    return model->cachelink.data;
}

void Mod_ClearForNewMap() {
    for (int i = 0; i < mod_numknown; ++i) {
        model_t* model = &mod_table[i];
        if (model->modeltype == MODEL_ALIAS) continue;
        model->loadstate = 1;
        model_hooks.FreeTexturesOfOwner(model);
        // A sprite's data went with the level's hunk.
        if (model->modeltype == MODEL_SPRITE) model->cachelink.data = nullptr;
    }
    ++mod_changecount;
}

void Mod_EmptyTable() {
    for (int i = 0; i < mod_numknown; ++i) {
        model_t* model = &mod_table[i];
        if (model->loadstate == 0) model_hooks.FreeTexturesOfOwner(model);
        // Every record's GPU buffers go, not only those of the models the client lists.
        Mesh_FreeAliasBuffers(model);
        // A cache block must not outlive the record that owns it.
        if (model->modeltype == MODEL_ALIAS && model->cachelink.data) Cache_Free(&model->cachelink, false);
    }
    std::memset(mod_table, 0, sizeof mod_table);
    mod_numknown = 0;
    NameIndex().clear();
}

void Mod_PrintCachedModels_f() {
    Con_SafePrintf("Cached models:\n");
    for (int i = 0; i < mod_numknown; ++i) Con_SafePrintf("%8p : %s\n", mod_table[i].cachelink.data, mod_table[i].name);
    Con_Printf("%i models\n", mod_numknown);
}

void Mod_ApplyEffects(model_t* model) {
    model->emiteffectnum = -1;
    model->traileffectnum = -1;
    model_hooks.ApplyModelEffects(model);
}

void Mod_Refuse(const char* reason, ...) {
    char text[256];
    va_list args;
    va_start(args, reason);
    COM_VFormat(text, sizeof text, reason, args);
    va_end(args);
    Host_Error("Mod_LoadModel: %s is damaged (%s)", currentmodel ? currentmodel->name : "?", text);
}
