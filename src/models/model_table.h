// The model table: every model the program knows, found or created by name, loaded on demand from the game's
// files and kept across map changes. Brush and sprite data go with the level's hunk; alias data lives in the
// cache and comes back whenever the cache has evicted it.
#pragma once

#include <cstdint>

#include "models/model.h"

struct cvar_t;

extern model_t mod_table[MAX_MOD_KNOWN];
extern int mod_numknown;
// The record being loaded, and its file's base name, which names every hunk block of the load.
extern model_t* currentmodel;
extern char currentbasename[32];
// Raised whenever a record is added, a model is (re)loaded or the table is cleared for a new map; the client's
// line trace keeps a copy to know when its cached list is stale.
extern int mod_changecount;

// Ends every map's texture list.
extern maptexture_t* r_notexture_mip;
extern maptexture_t* r_notexture_mip2;

extern cvar_t gl_subdivide_size;
extern cvar_t external_vis;
extern cvar_t external_ents;
// The renderer's settings that loaders read; R_Init registers them. Unregistered (a dedicated server) they read
// 0 and an empty list.
extern cvar_t r_novis;
extern cvar_t r_nolerp_list;

// The three cvars, the command `mcache` and the two placeholder textures.
void Mod_Init();
// The record of exactly this name (byte-wise), or a new one with `loadstate` 1; names are cut to 63 characters.
model_t* Mod_FindName(const char* name);
// The record, loaded when it has to be; none when the file is missing and `crash` is off.
model_t* Mod_LoadModel(model_t* model, bool crash);
// The alias model's header in the cache, loading it again when evicted.
void* Mod_Extradata(model_t* model);
// Sends brush and sprite records back to unloaded and frees their textures; alias records stay.
void Mod_ClearForNewMap();
// Frees every loaded record's textures, cached data and GPU buffers, and empties the table.
void Mod_EmptyTable();
void Mod_PrintCachedModels_f();

// Both effect numbers to none, then the particle effects' associations; for every loaded record.
void Mod_ApplyEffects(model_t* model);

// Refuses the model being loaded: Host_Error "Mod_LoadModel: NAME is damaged (REASON)".
[[noreturn, gnu::format(printf, 1, 2)]] void Mod_Refuse(const char* reason, ...);
